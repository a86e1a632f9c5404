/*
 * Shares a Lua state's single debug hook among several clients. The client list lives in a
 * userdata in the registry, so the state's coroutines reach the same list. Adding or removing a
 * client changes that list, then Apply rebuilds the installed hook from it; Dispatch looks the
 * list up afresh on each event.
 */
#include "devtools/lua_hooks.h"

#include <algorithm>
#include <lua.hpp>
#include <new>
#include <vector>

namespace devtools {

namespace {

struct Client {
    int id;
    int mask;
    int count;
    HookFn fn;
};

struct HookSet {
    std::vector<Client> clients;
    int nextId = 1;
};

// Its address is the registry key; the value is not read.
const char kHookSetKey = 0;

// Runs as __gc and only destroys the object, as Lua itself frees the userdata's memory.
int FreeHookSet(lua_State* L) {
    static_cast<HookSet*>(lua_touserdata(L, 1))->~HookSet();
    return 0;
}

// The state's clients, in a userdata of its registry (freed with the state); null when there is none.
HookSet* Find(lua_State* L) {
    lua_rawgetp(L, LUA_REGISTRYINDEX, &kHookSetKey);
    auto* set = static_cast<HookSet*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return set;
}

HookSet& Ensure(lua_State* L) {
    if (HookSet* set = Find(L)) return *set;
    auto* set = new (lua_newuserdatauv(L, sizeof(HookSet), 0)) HookSet();  // [+1] set
    lua_createtable(L, 0, 1);
    lua_pushcfunction(L, FreeHookSet);
    lua_setfield(L, -2, "__gc");
    lua_setmetatable(L, -2);
    lua_rawsetp(L, LUA_REGISTRYINDEX, &kHookSetKey);  // [+0]
    return *set;
}

// lua_sethook acts on one thread, so calls made from a coroutine are first turned to the main one.
lua_State* MainOf(lua_State* L) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_MAINTHREAD);
    lua_State* main = lua_tothread(L, -1);
    lua_pop(L, 1);
    return main;
}

void Dispatch(lua_State* L, lua_Debug* ar) {
    HookSet* set = Find(L);
    if (!set) return;
    // A tail call has no mask bit of its own and counts as a call; LUA_HOOKLINE (2) gives 1 << 2,
    // which is LUA_MASKLINE.
    int bit = ar->event == LUA_HOOKTAILCALL ? LUA_MASKCALL : 1 << ar->event;
    for (const Client& c : set->clients)
        if (c.mask & bit) c.fn(L, ar);
}

void Apply(lua_State* L, const HookSet& set) {
    int mask = 0, count = 0;
    for (const Client& c : set.clients) {
        mask |= c.mask;
        // The hook has one count, so the smallest wins: 1000 and 100 give 100.
        if (c.mask & LUA_MASKCOUNT) count = count == 0 ? c.count : std::min(count, c.count);
    }
    // With no client left the mask is 0 and the hook is removed.
    lua_sethook(L, mask ? Dispatch : nullptr, mask, count);
}

}  // namespace

bool HasHook(lua_State* L, int id) {
    HookSet* set = Find(MainOf(L));
    if (!set) return false;
    for (const Client& c : set->clients)
        if (c.id == id) return true;
    return false;
}

int AddHook(lua_State* L, int mask, int count, HookFn fn) {
    L = MainOf(L);
    HookSet& set = Ensure(L);
    int id = set.nextId++;
    set.clients.push_back({id, mask, count, std::move(fn)});
    Apply(L, set);
    return id;
}

void RemoveHook(lua_State* L, int id) {
    L = MainOf(L);
    HookSet* set = Find(L);
    if (!set) return;
    auto& c = set->clients;
    c.erase(std::remove_if(c.begin(), c.end(), [id](const Client& x) { return x.id == id; }), c.end());
    Apply(L, *set);
}

}  // namespace devtools
