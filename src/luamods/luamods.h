#pragma once
// Native Lua modules registered as built-ins: require "pb", "pack", "rapidjson". Their Lua API is
// documented in docs/lua-api.md.
#include <lua.hpp>

namespace binding {
class LuaEnv;
}

namespace luamods {

int OpenPb(lua_State* L);
int OpenPack(lua_State* L);
int OpenRapidJson(lua_State* L);

// Adds the three modules to env's built-ins, in the order "pb", "pack", "rapidjson".
void AddBuiltins(binding::LuaEnv& env);

}  // namespace luamods
