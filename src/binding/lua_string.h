#pragma once
// Text placed inside Lua source that the host writes (require lines, launcher statements).
#include <string>

namespace binding {

// `text` escaped to stand between the quotes of a Lua string literal.
std::string EscapeLuaString(const std::string& text);

}  // namespace binding
