#pragma once
// The one rule for a name from outside (a catalogue, a server list, a script) that is joined to a folder
// to make a path: the path must stay inside that folder.
#include <string_view>

namespace mrv {

// Relative (no leading "/"), every "/"-separated part neither empty nor "." nor "..", no backslash, no
// colon (drive letters, alternate streams), no control character (NUL included).
bool IsSafeRelativeName(std::string_view name);

}  // namespace mrv
