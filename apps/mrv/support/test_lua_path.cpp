/*
 * Gives a Lua state a `require` searcher that follows a path chosen by the host. TestLuaPath
 * builds the path from the environment or the system default, and PushLuaPathSearcher binds it to
 * Searcher, which runs Search for each module name.
 */
#include "apps/mrv/support/test_lua_path.h"

#include <cstdlib>
#include <fstream>
#include <lua.hpp>
#include <sstream>

namespace mrv::app {

namespace {

constexpr const char* kSystemPath =
    "/usr/local/share/lua/5.4/?.lua;/usr/local/share/lua/5.4/?/init.lua;"
    "/usr/share/lua/5.4/?.lua;/usr/share/lua/5.4/?/init.lua";

// [-0, +1 or +2] The module's chunk and its file name, or the message of the files tried. Returns the
// count pushed, or -1 with the load error pushed (raised by the caller, once no C++ object is alive).
int Search(lua_State* L, const std::string& name, const std::string& path) {
    std::string modPath = name;
    for (char& c : modPath)
        if (c == '.') c = '/';
    std::string tried;
    size_t start = 0;
    // The last entry sets start one past the end, which finishes the loop.
    while (start <= path.size()) {
        size_t end = path.find(';', start);
        std::string entry = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? path.size() + 1 : end + 1;
        if (entry.empty()) continue;
        std::string file;
        // Each '?' takes the module path: "a.b" with "./?.lua" gives "./a/b.lua".
        for (char c : entry) file += c == '?' ? modPath : std::string(1, c);
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            tried += "\n\tno file '" + file + "'";
            continue;
        }
        std::ostringstream text;
        text << in.rdbuf();
        std::string source = text.str();
        std::string chunkName = "@" + file;
        // The first file that opens decides: a syntax error in it ends the search instead of
        // trying later entries.
        if (luaL_loadbufferx(L, source.data(), source.size(), chunkName.c_str(), "t") != LUA_OK) {
            lua_pushfstring(L, "error loading module '%s' from file '%s':\n\t%s", name.c_str(), file.c_str(),
                            lua_tostring(L, -1));
            // Removes the original message from under the new one, leaving a single error value.
            lua_remove(L, -2);
            return -1;
        }
        lua_pushstring(L, file.c_str());
        return 2;
    }
    lua_pushstring(L, tried.c_str());
    return 1;
}

int Searcher(lua_State* L) {
    int n = 0;
    {
        // This block ends before lua_error, which may leave by a long jump and skip destructors.
        std::string name = luaL_checkstring(L, 1);
        std::string path = lua_tostring(L, lua_upvalueindex(1));
        n = Search(L, name, path);
    }
    if (n < 0) return lua_error(L);
    return n;
}

}  // namespace

std::string TestLuaPath() {
    // The versioned variable wins, and an empty one counts as unset.
    const char* set = std::getenv("LUA_PATH_5_4");
    if (!set || !*set) set = std::getenv("LUA_PATH");
    if (!set || !*set) return kSystemPath;
    std::string path = set;
    // The first ";;" stands for the default path: "x/?.lua;;" becomes "x/?.lua;", the system path
    // and ";". Search skips the empty entries this can leave.
    if (size_t at = path.find(";;"); at != std::string::npos)
        path = path.substr(0, at) + ";" + kSystemPath + ";" + path.substr(at + 2);
    return path;
}

// Leaves one function on the stack. The path travels as its first upvalue, where Searcher reads
// it, so `path` need not outlive this call.
void PushLuaPathSearcher(lua_State* L, const std::string& path) {
    lua_pushstring(L, path.c_str());
    lua_pushcclosure(L, Searcher, 1);
}

}  // namespace mrv::app
