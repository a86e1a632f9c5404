#pragma once
// For the script tools: what a host object offers to be looked at, and a word when a Lua error is caught.
#include <lua.hpp>
#include <string>
#include <vector>

namespace binding {

// The property and field names of the host object at idx (its class and its bases), sorted; empty for
// anything else or a dead object.
std::vector<std::string> PropertyNames(lua_State* L, int idx);

// fn (a C closure over data) is called with (message, thread) where the host catches a Lua error, while
// the erring thread's stack is still there to look at; nullptr clears it.
void SetErrorObserver(lua_State* L, lua_CFunction fn, void* data);
// [-0, +0] Calls the observer, if there is one (its own errors are dropped).
void NotifyErrorObserver(lua_State* L, lua_State* thread, int msgIdx);

}  // namespace binding
