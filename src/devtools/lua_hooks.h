#pragma once
// One Lua debug hook shared by the script tools (coverage, profiler, debugger): each adds a client with
// the events it wants, the state's hook mask is the union, and the hook calls every client that asked
// for the event. Coroutines made after a client was added inherit the hook.
#include <functional>

struct lua_State;
struct lua_Debug;

namespace devtools {

using HookFn = std::function<void(lua_State*, lua_Debug*)>;

// Adds fn for the events of mask (LUA_MASKCALL, LUA_MASKRET, LUA_MASKLINE, LUA_MASKCOUNT; count is the
// instruction count for LUA_MASKCOUNT). Returns an id for RemoveHook. Main thread only.
int AddHook(lua_State* L, int mask, int count, HookFn fn);
void RemoveHook(lua_State* L, int id);
// Whether the client id is one of L's (a state made at the address of a closed one has none).
bool HasHook(lua_State* L, int id);

}  // namespace devtools
