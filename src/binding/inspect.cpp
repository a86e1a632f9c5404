// What the debugger shows of a host object: the names of its properties along its base chain.
#include "binding/inspect.h"

#include <set>

#include "binding/keys.h"
#include "binding/object.h"

namespace binding {

namespace {

// Gathers an object's property names through its resolved base classes, and keeps one error
// callback per Lua state in the Lua registry, where SetErrorObserver stores it and
// NotifyErrorObserver finds it under the same key.
void Collect(const ClassInfo* ci, std::set<std::string>& names) {
    for (const BaseLink& b : ci->bases)
        if (b.resolved) Collect(b.resolved, names);
    for (const auto& [name, p] : ci->props)
        if (!p.isEvent) names.insert(name);
}

}  // namespace

std::vector<std::string> PropertyNames(lua_State* L, int idx) {
    Holder* h = ToHolder(L, idx);
    if (!h || !h->cls || !HolderAlive(h)) return {};
    // The set sorts the names and drops duplicates when a class redeclares a base's property.
    std::set<std::string> names;
    Collect(h->cls, names);
    return {names.begin(), names.end()};
}

void SetErrorObserver(lua_State* L, lua_CFunction fn, void* data) {
    if (fn) {
        lua_pushlightuserdata(L, data);
        lua_pushcclosure(L, fn, 1);
    } else {
        lua_pushnil(L);
    }
    lua_rawsetp(L, LUA_REGISTRYINDEX, &keys::kErrorObserver);
}

void NotifyErrorObserver(lua_State* L, lua_State* thread, int msgIdx) {
    msgIdx = lua_absindex(L, msgIdx);
    int top = lua_gettop(L);
    if (lua_rawgetp(L, LUA_REGISTRYINDEX, &keys::kErrorObserver) != LUA_TFUNCTION) {
        lua_pop(L, 1);
        return;
    }
    lua_pushvalue(L, msgIdx);
    lua_pushthread(thread);  // [+1] on thread
    // A thread can only be pushed onto its own stack, so it is moved across when it is not L.
    if (thread != L) lua_xmove(thread, L, 1);
    lua_pcall(L, 2, 0, 0);
    // Also removes the error object a failed observer leaves behind.
    lua_settop(L, top);
}

}  // namespace binding
