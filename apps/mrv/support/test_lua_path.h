#pragma once
// Pure-Lua libraries for `mrv test` (luassert and what it needs), found on a Lua path as the standalone
// interpreter finds them.
#include <string>

struct lua_State;

namespace mrv::app {

// LUA_PATH_5_4, else LUA_PATH (";;" in either stands for the system's folders), else the system's folders
// (/usr/local/share/lua/5.4 and /usr/share/lua/5.4).
std::string TestLuaPath();

// [-0, +1] A package.searchers entry that loads Lua source modules (never bytecode) from the path's
// templates, "?" standing for the module name with "." as "/".
void PushLuaPathSearcher(lua_State* L, const std::string& path);

}  // namespace mrv::app
