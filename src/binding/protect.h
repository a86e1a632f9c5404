#pragma once
// The one way from C++ exceptions to Lua errors. Run every host call through Protected: the body runs
// inside try/catch, every C++ frame unwinds, and only then lua_error is raised from a frame that has no
// destructors. A body returning kRaiseTop asks for the value on top of the stack to be raised.
#include <exception>
#include <lua.hpp>

namespace binding {

inline constexpr int kRaiseTop = -1;

template <class F>
int Protected(lua_State* L, F&& body) {
    {
        try {
            int n = body();
            if (n != kRaiseTop) return n;
        } catch (const std::exception& e) {
            luaL_where(L, 1);
            lua_pushstring(L, e.what());
            lua_concat(L, 2);
        } catch (...) {
            luaL_where(L, 1);
            lua_pushliteral(L, "unknown C++ exception");
            lua_concat(L, 2);
        }
    }
    return lua_error(L);
}

}  // namespace binding
