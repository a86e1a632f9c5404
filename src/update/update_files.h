#pragma once
// What the updaters read from the server and from their own records: file names (checked before anything is
// written under the download root), the downloaded-files records and the size list.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace mrv {

// A name from the server may only name a file below the download root: a safe relative name
// (core/safe_name.h) of at most 255 bytes, without ".." anywhere and without the record's own separators
// ("," and "|").
bool IsSafeDownloadName(std::string_view name);

// `root` + "/" + `name` when the name is safe and the result stays under `root`; none otherwise.
std::optional<std::string> SafeDownloadPath(std::string_view root, std::string_view name);

// The server's map text as the update installs it, leaving out the files this update downloaded that are no
// longer under `root` (a repair removed them since, see installed_file_check.h): listed as installed, they
// would never be fetched again. The text is returned unchanged when nothing is left out.
std::string LeaveOutRemovedDownloads(std::string_view mapText, const std::vector<std::string>& downloaded,
                                     std::string_view root);

// Record text: "name,md5|" per finished file, no line ends.
std::string RecordEntry(std::string_view name, std::string_view md5);
// Splits at "|" and ","; pieces with fewer than two fields are skipped; the first record of a name counts.
std::unordered_map<std::string, std::string> ReadRecordText(std::string_view text);

// Size list "name,KiB" per line. Errors are logged ("line empty!", "line split err : ",
// "size TryParse err : "); a size that does not parse counts as 0. Unsafe names are refused (logged).
std::unordered_map<std::string, int> ReadSizeList(std::string_view text);

// The body of a Lua string literal: backslash, both quotes, line breaks and other control characters escaped.
std::string LuaStringBody(std::string_view text);

// Server text quoted in a log line: at most `max` bytes (cut at a character boundary), then the full size.
std::string QuoteShort(std::string_view text, size_t max = 160);

// The version text as served: surrounding blanks, line ends and a byte-order mark removed.
std::string_view TrimVersionText(std::string_view text);
// At least three parts separated by "." whose first three are decimal 32-bit integers, at most 256 bytes, no
// control characters (it becomes part of every address of the version).
bool IsVersionText(std::string_view text);

// The dialog text for a write that failed with `err`: a full disk says so, other causes get the general one.
const char* WriteFailureKey(int err);
// The dialog text itself: a full disk's text, or the general one with the real cause in place of its code
// ("ErrorCode 21 (Is a directory)" rather than "ErrorCode 0": a read-only folder, a file in the way).
std::string WriteFailureText(int err, const std::string& general, const std::string& full);

// The listed MD5 a resumable part file is named after ("NAME.<32 lower-case hex>.mrvpart"), or "".
std::string ResumablePartMd5(std::string_view fileName);

// Removes what a killed run left in `folder` (and below): part files of downloads ("*.mrvpart") that cannot
// be resumed (resumable ones stay for the next download of the same content) and the temporaries of
// whole-file writes (".NAME.tmp-PID-N") whose process is gone. Once per folder and process; returns the
// number of files removed.
int SweepLeftovers(const std::string& folder, bool recursive);

// Error lines that repeat while something keeps failing: the first is logged, the repeats are counted and
// reported at 10, 100, 1000, ... and when another line comes.
class RepeatedLines {
  public:
    void Error(const std::string& line);
    void Reset();

  private:
    void Report();
    std::string last_;
    long long repeats_ = 0;
    long long reported_ = 0;
};

}  // namespace mrv
