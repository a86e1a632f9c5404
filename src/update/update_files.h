#pragma once
// What the updaters read from the server and from their own records: file names (checked before anything is
// written under the download root), the downloaded-files records and the size list.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace mrv {

// A name from the server may only name a file below the download root: relative, no "..", no backslash, no
// drive letter or other colon, no empty or "." parts, no control characters, and none of the record's own
// separators ("," and "|").
bool IsSafeDownloadName(std::string_view name);

// `root` + "/" + `name` when the name is safe and the result stays under `root`; none otherwise.
std::optional<std::string> SafeDownloadPath(std::string_view root, std::string_view name);

// Record text: "name,md5|" per finished file, no line ends.
std::string RecordEntry(std::string_view name, std::string_view md5);
// Splits at "|" and ","; pieces with fewer than two fields are skipped; the first record of a name counts.
std::unordered_map<std::string, std::string> ReadRecordText(std::string_view text);

// Size list "name,KiB" per line. Errors are logged ("line empty!", "line split err : ",
// "size TryParse err : "); a size that does not parse counts as 0. Unsafe names are refused (logged).
std::unordered_map<std::string, int> ReadSizeList(std::string_view text);

// The body of a Lua string literal: backslash, both quotes, line breaks and other control characters escaped.
std::string LuaStringBody(std::string_view text);

}  // namespace mrv
