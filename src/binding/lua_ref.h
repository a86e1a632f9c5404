#pragma once
// References from C++ to Lua values: a registry reference that knows whether its environment still exists.
#include <lua.hpp>
#include <memory>
#include <string>
#include <vector>

namespace binding {

class Registry;

// What a reference keeps of its environment: the state and whether it is still open.
struct EnvState : std::enable_shared_from_this<EnvState> {
    lua_State* L = nullptr;
    bool alive = false;
    // Replaced by a newer environment: frame tasks running its functions end at their next step.
    bool retired = false;
    std::vector<const Registry*> registries;
    bool allowBinaryChunks = false;
};

// The environment of a state (stored in the state's extra space; shared by its coroutines).
EnvState* StateOf(lua_State* L);

class LuaRef {
  public:
    LuaRef() = default;
    // References the value at idx (nil makes an empty reference).
    static LuaRef FromStack(lua_State* L, int idx);
    LuaRef(const LuaRef& o);
    LuaRef(LuaRef&& o) noexcept;
    LuaRef& operator=(const LuaRef& o);
    LuaRef& operator=(LuaRef&& o) noexcept;
    ~LuaRef();

    // False when empty (nil) or when the environment was disposed.
    bool Valid() const;
    bool IsNil() const { return !Valid(); }
    // Lua type (LUA_TNIL when not valid).
    int Type() const;
    // Pushes the value (nil when not valid). L must belong to the same environment.
    void Push(lua_State* L) const;
    // Push for a caller that already has State(): no second liveness check (an empty reference gives nil).
    void PushFromLive(lua_State* L) const { lua_rawgeti(L, LUA_REGISTRYINDEX, ref_); }
    lua_State* State() const { return env_ && env_->alive ? env_->L : nullptr; }
    const std::shared_ptr<EnvState>& Env() const { return env_; }

    // Conversions and calls, defined in binding/convert.h.
    template <class T>
    T As() const;
    // Calls the referenced function; a Lua error becomes LuaError.
    template <class R = void, class... A>
    R Call(const A&... args) const;

  private:
    std::shared_ptr<EnvState> env_;
    int ref_ = LUA_NOREF;
};

// A reference known to be a table (or empty).
class LuaTable : public LuaRef {
  public:
    LuaTable() = default;
    explicit LuaTable(LuaRef r) : LuaRef(std::move(r)) {}
    // Raw access (no metamethods); Set ignores nil and NaN keys. Defined in binding/convert.h.
    template <class T, class K>
    T Get(const K& key) const;
    template <class K, class V>
    void Set(const K& key, const V& value) const;
    // Value at a dotted path ("LauncherMain.IEnumerator"), nil when any step is missing.
    LuaRef GetPath(const std::string& dotted) const;
    int Length() const;
};

}  // namespace binding
