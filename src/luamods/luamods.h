#pragma once
// Native Lua modules registered as built-ins: require "pb", "pack", "rapidjson". Their Lua API is
// documented in docs/lua-api.md.
#include <lua.hpp>
#include <string_view>

namespace binding {
class LuaEnv;
}

namespace luamods {

int OpenPb(lua_State* L);
int OpenPack(lua_State* L);
int OpenRapidJson(lua_State* L);

// The reference of the three modules (Markdown, a section of docs/lua-api.md).
std::string_view ModulesMarkdown();

// Adds the three modules to env's built-ins, in the order "pb", "pack", "rapidjson".
void AddBuiltins(binding::LuaEnv& env);

}  // namespace luamods
