#pragma once
// The lines of a Lua chunk that hold code: those a line hook can report, found in the chunk's compiled
// form (every nested function included), so that lines never run count as missed.
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace devtools {

// Compiles source (text only) and returns its code lines; nothing when it does not compile.
std::optional<std::set<int>> CodeLines(std::string_view source, const std::string& chunkName);

}  // namespace devtools
