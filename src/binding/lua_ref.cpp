/*
 * Keeps Lua values reachable from C++ by giving each reference its own registry slot. Copies take
 * a new slot, moves hand the slot over, and destruction frees it while the environment is alive.
 * Table lookups fetch the value through that slot and read it raw, leaving the stack balanced.
 */
#include "binding/lua_ref.h"

#include "binding/stack_check.h"

namespace binding {

EnvState* StateOf(lua_State* L) {
    return *static_cast<EnvState**>(lua_getextraspace(L));
}

static std::shared_ptr<EnvState> SharedOf(lua_State* L) {
    return StateOf(L)->shared_from_this();
}

LuaRef LuaRef::FromStack(lua_State* L, int idx) {
    LuaRef r;
    if (lua_isnoneornil(L, idx)) return r;
    StackCheck chk(L);
    r.env_ = SharedOf(L);
    lua_pushvalue(L, idx);
    // luaL_ref pops the copy pushed above, so the caller's value stays at idx.
    r.ref_ = luaL_ref(L, LUA_REGISTRYINDEX);
    return r;
}

LuaRef::LuaRef(const LuaRef& o) : env_(o.env_) {
    if (o.Valid()) {
        lua_rawgeti(env_->L, LUA_REGISTRYINDEX, o.ref_);
        ref_ = luaL_ref(env_->L, LUA_REGISTRYINDEX);
    }
}

LuaRef::LuaRef(LuaRef&& o) noexcept : env_(std::move(o.env_)), ref_(o.ref_) {
    o.ref_ = LUA_NOREF;
}

LuaRef& LuaRef::operator=(const LuaRef& o) {
    if (this != &o) {
        // The new slot is taken before the move assignment releases the old one.
        LuaRef copy(o);
        *this = std::move(copy);
    }
    return *this;
}

LuaRef& LuaRef::operator=(LuaRef&& o) noexcept {
    if (this != &o) {
        if (Valid()) luaL_unref(env_->L, LUA_REGISTRYINDEX, ref_);
        env_ = std::move(o.env_);
        ref_ = o.ref_;
        o.ref_ = LUA_NOREF;
    }
    return *this;
}

LuaRef::~LuaRef() {
    // Once the environment is disposed the slot is left alone, since L must no longer be used.
    if (Valid()) luaL_unref(env_->L, LUA_REGISTRYINDEX, ref_);
}

bool LuaRef::Valid() const {
    return env_ && env_->alive && ref_ != LUA_NOREF && ref_ != LUA_REFNIL;
}

int LuaRef::Type() const {
    if (!Valid()) return LUA_TNIL;
    lua_State* L = env_->L;
    int t = lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
    lua_pop(L, 1);
    return t;
}

void LuaRef::Push(lua_State* L) const {
    if (Valid())
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
    else
        lua_pushnil(L);
}

LuaRef LuaTable::GetPath(const std::string& dotted) const {
    lua_State* L = State();
    if (!L) return {};
    StackCheck chk(L);
    Push(L);  // [+1] current
    size_t start = 0;
    // "a.b" gives "a", then "b" from start 2. One value stays on the stack between rounds, and the
    // last part leaves through the break.
    while (start <= dotted.size()) {
        size_t dot = dotted.find('.', start);
        std::string part = dotted.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            return {};
        }
        lua_pushlstring(L, part.data(), part.size());
        lua_rawget(L, -2);  // [+2] current, next
        lua_remove(L, -2);  // [+1] next
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    LuaRef r = FromStack(L, -1);
    lua_pop(L, 1);
    return r;
}

int LuaTable::Length() const {
    lua_State* L = State();
    if (!L) return 0;
    Push(L);
    // Raw length: __len is not asked, and a table with holes may report any border.
    int n = lua_istable(L, -1) ? static_cast<int>(lua_rawlen(L, -1)) : 0;
    lua_pop(L, 1);
    return n;
}

}  // namespace binding
