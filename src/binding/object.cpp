/*
 * Carries host objects between C++ and Lua: a Holder inside a userdata records the class and
 * pointer, and the Lua registry keeps the metatable of a class under its ClassInfo address.
 * PushObject shares a cached userdata per object, while NewValueHolder reserves room for the value
 * in the same block as the holder. Casts walk the base links that InstallInto resolves, so a class
 * has to be installed before its objects are pushed.
 */
#include "binding/object.h"

#include <cstring>
#include <stdexcept>

#include "binding/convert.h"
#include "binding/keys.h"
#include "binding/registry.h"

namespace binding {

void* CastTo(const ClassInfo* ci, void* p, std::type_index target) {
    if (ci->type == target) return p;
    // Depth first: each link's up adjusts the pointer on the way, and the first path that reaches
    // target wins.
    for (const BaseLink& b : ci->bases) {
        if (!b.resolved) continue;
        if (void* q = CastTo(b.resolved, b.up(p), target)) return q;
    }
    return nullptr;
}

void* CastHolder(const Holder* h, std::type_index target) {
    if (!h->ptr) return nullptr;
    return CastTo(h->cls, h->ptr, target);
}

bool HolderAlive(const Holder* h) {
    return h->ptr && (!h->cls->alive || h->cls->alive(h->ptr));
}

const ClassInfo* FindClass(lua_State* L, std::type_index t) {
    EnvState* s = StateOf(L);
    if (!s) return nullptr;
    for (const Registry* r : s->registries)
        if (const ClassInfo* ci = r->Find(t)) return ci;
    return nullptr;
}

const ClassInfo* FindClassByName(lua_State* L, std::string_view name) {
    EnvState* s = StateOf(L);
    if (!s) return nullptr;
    for (const Registry* r : s->registries)
        if (const ClassInfo* ci = r->FindByName(name)) return ci;
    return nullptr;
}

const EnumInfo* FindEnum(lua_State* L, std::type_index t) {
    EnvState* s = StateOf(L);
    if (!s) return nullptr;
    for (const Registry* r : s->registries)
        if (const EnumInfo* e = r->FindEnum(t)) return e;
    return nullptr;
}

const ClassInfo* RequireClass(lua_State* L, std::type_index t, const char* cppName) {
    if (const ClassInfo* ci = FindClass(L, t)) return ci;
    throw std::logic_error("type " + detail::TypeNameOf(nullptr, t, cppName) +
                           " is not registered with the binding");
}

std::string ClassName(lua_State* L, std::type_index t, const char* cppName) {
    if (const ClassInfo* ci = FindClass(L, t)) return ci->fullName;
    if (const EnumInfo* e = FindEnum(L, t)) return e->fullName;
    return detail::TypeNameOf(nullptr, t, cppName);
}

void PushObject(lua_State* L, const ClassInfo* ci, void* ptr, std::shared_ptr<void> owner) {
    lua_rawgetp(L, LUA_REGISTRYINDEX, &keys::kCache);  // [+1] cache
    if (lua_rawgetp(L, -1, ptr) == LUA_TUSERDATA) {    // [+2] cache, ud
        Holder* h = ToHolder(L, -1);
        // An object and its first member can share an address, so the class is compared too. On a
        // mismatch the new userdata takes over the cache entry.
        if (h && h->cls == ci && h->ptr == ptr) {
            if (!h->owner && owner) h->owner = std::move(owner);
            lua_remove(L, -2);
            return;
        }
    }
    lua_pop(L, 1);  // [+1] cache
    void* mem = lua_newuserdatauv(L, sizeof(Holder), 0);
    auto* h = new (mem) Holder();
    h->cls = ci;
    h->ptr = ptr;
    h->owner = std::move(owner);
    lua_rawgetp(L, LUA_REGISTRYINDEX, ci);  // [+3] cache, ud, metatable
    lua_setmetatable(L, -2);
    lua_pushvalue(L, -1);
    lua_rawsetp(L, -3, ptr);  // cache[ptr] = ud
    lua_remove(L, -2);        // [+1] ud
}

Holder* NewValueHolder(lua_State* L, const ClassInfo* ci, void** storage) {
    // Rounds the holder size up to a multiple of the value's alignment: a 40-byte holder with
    // alignment 16 gives (40 + 15) / 16 * 16 = 48.
    size_t pad = (sizeof(Holder) + ci->valueAlign - 1) / ci->valueAlign * ci->valueAlign;
    void* mem = lua_newuserdatauv(L, pad + ci->valueSize, 0);
    auto* h = new (mem) Holder();
    h->cls = ci;
    *storage = static_cast<char*>(mem) + pad;
    lua_rawgetp(L, LUA_REGISTRYINDEX, ci);
    // The holder is complete before the metatable brings in __gc. While ptr is null, HolderGc
    // skips destroyValue, which covers a constructor that throws.
    lua_setmetatable(L, -2);
    return h;
}

static bool PathDown(const ClassInfo* from, const ClassInfo* to, void** p) {
    if (from == to) return true;
    for (const BaseLink& b : from->bases) {
        // down runs as the recursion unwinds: for D derived from B derived from A, the pointer
        // goes from A to B, then from B to D.
        if (b.resolved && PathDown(b.resolved, to, p)) {
            *p = b.down(*p);
            return true;
        }
    }
    return false;
}

const ClassInfo* ResolveDynamic(lua_State* L, const ClassInfo* ci, std::type_index dyn, void** ptr) {
    const ClassInfo* d = FindClass(L, dyn);
    if (!d) return ci;
    void* p = *ptr;
    if (!PathDown(d, ci, &p)) return ci;
    *ptr = p;
    return d;
}

const ClassInfo* TypeOfTable(lua_State* L, int idx) {
    if (!lua_istable(L, idx)) return nullptr;
    lua_rawgetp(L, idx, &keys::kTypeMarker);
    auto* ci = static_cast<const ClassInfo*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return ci;
}

void PushTypeTable(lua_State* L, const ClassInfo* ci) {
    lua_rawgetp(L, LUA_REGISTRYINDEX, &keys::kTypeTables);
    // This gives nil for a container class, which InstallInto leaves without a type table.
    lua_rawgetp(L, -1, ci);
    lua_remove(L, -2);
}

std::string DescribeArg(lua_State* L, int idx) {
    int t = lua_type(L, idx);
    if (t == LUA_TNONE) return "no value";
    if (Holder* h = ToHolder(L, idx)) return h->cls->fullName;
    if (TypeOfTable(L, idx)) return "type";
    return lua_typename(L, t);
}

}  // namespace binding
