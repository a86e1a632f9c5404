#include "binding/lua_env.h"

#include "binding/convert.h"
#include "binding/protect.h"
#include "binding/stack_check.h"

namespace binding {

namespace {
// Where the withheld functions wait, in the registry, for EnableSystemAccess.
constexpr const char* kWithheldKey = "mrv.withheld";

// The functions that reach the machine past the host: running commands, loading native code. Scripts
// come with downloaded content, so they are not there unless a setting puts them back.
void WithholdSystemAccess(lua_State* L) {
    StackCheck chk(L);
    lua_newtable(L);  // the withheld: {os.execute, io.popen, package.loadlib, searcher3, searcher4}
    auto take = [L](const char* lib, const char* name, const char* as) {
        lua_getglobal(L, lib);
        if (lua_istable(L, -1)) {
            lua_getfield(L, -1, name);
            lua_setfield(L, -3, as);
            lua_pushnil(L);
            lua_setfield(L, -2, name);
        }
        lua_pop(L, 1);
    };
    take("os", "execute", "os.execute");
    take("io", "popen", "io.popen");
    take("package", "loadlib", "package.loadlib");
    // The searchers of C modules (3: cpath, 4: all-in-one): only the preload and Lua searchers stay.
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "searchers");
    if (lua_istable(L, -1)) {
        for (int i = static_cast<int>(luaL_len(L, -1)); i >= 3; --i) {
            lua_rawgeti(L, -1, i);
            lua_rawseti(L, -4, i);  // withheld[i]
            lua_pushnil(L);
            lua_rawseti(L, -2, i);
        }
    }
    lua_pop(L, 2);
    lua_setfield(L, LUA_REGISTRYINDEX, kWithheldKey);
}
}  // namespace

LuaEnv::LuaEnv() : state_(std::make_shared<EnvState>()) {
    lua_State* L = luaL_newstate();
    if (!L) throw std::bad_alloc();
    state_->L = L;
    state_->alive = true;
    *static_cast<EnvState**>(lua_getextraspace(L)) = state_.get();
    luaL_openlibs(L);
    StackCheck chk(L);
    // Scripts come from the host's loaders; nothing is searched on disk and no native library is loaded.
    lua_getglobal(L, "package");
    lua_pushliteral(L, "");
    lua_setfield(L, -2, "path");
    lua_pushliteral(L, "");
    lua_setfield(L, -2, "cpath");
    lua_pop(L, 1);
    WithholdSystemAccess(L);
    RegisterCore(core_);
    Install(core_);
}

void LuaEnv::EnableSystemAccess() {
    lua_State* L = state_->L;
    if (!L) return;
    StackCheck chk(L);
    lua_getfield(L, LUA_REGISTRYINDEX, kWithheldKey);
    if (!lua_istable(L, -1)) return lua_pop(L, 1);
    auto give = [L](const char* lib, const char* name, const char* as) {
        lua_getglobal(L, lib);
        lua_getfield(L, -2, as);
        if (lua_istable(L, -2))
            lua_setfield(L, -2, name);
        else
            lua_pop(L, 1);
        lua_pop(L, 1);
    };
    give("os", "execute", "os.execute");
    give("io", "popen", "io.popen");
    give("package", "loadlib", "package.loadlib");
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "searchers");
    if (lua_istable(L, -1)) {
        // After the host's own searchers, which Install put in front.
        int n = static_cast<int>(luaL_len(L, -1));
        for (int i = 3;; ++i) {
            lua_rawgeti(L, -3, i);
            if (lua_isnil(L, -1)) {
                lua_pop(L, 1);
                break;
            }
            lua_rawseti(L, -2, ++n);
        }
    }
    lua_pop(L, 2);
    lua_pushnil(L);
    lua_setfield(L, LUA_REGISTRYINDEX, kWithheldKey);
    lua_pop(L, 1);
}

LuaEnv::~LuaEnv() {
    Dispose();
}

void LuaEnv::Dispose() {
    if (!state_->alive) return;
    // Cleared before lua_close so that references destroyed by finalizers during the close skip
    // luaL_unref. It also makes the destructor's call harmless after an explicit Dispose.
    state_->alive = false;
    lua_close(state_->L);
    state_->L = nullptr;
}

void LuaEnv::Install(const Registry& registry) {
    state_->registries.push_back(&registry);
    registry.InstallInto(state_->L);
}

void LuaEnv::SetAllowBinaryChunks(bool allow) {
    state_->allowBinaryChunks = allow;
}

static const char* ChunkMode(lua_State* L) {
    return StateOf(L)->allowBinaryChunks ? "bt" : "t";
}

// package.searchers entry. Upvalue: the Loader.
static int Searcher(lua_State* L) {
    if (lua_type(L, 1) != LUA_TSTRING) return 0;
    auto* loader = static_cast<LuaEnv::Loader*>(lua_touserdata(L, lua_upvalueindex(1)));
    return Protected(L, [&] {
        StackCheck chk(L);
        // A copy, because the loader may rewrite it; argument 1 keeps the requested name for the
        // error message.
        std::string path = lua_tostring(L, 1);
        std::optional<std::string> bytes = (*loader)(path);
        if (!bytes) {
            lua_pushfstring(L, "\n\tno script '%s' from the host loader", path.c_str());
            return chk.Return(1);
        }
        std::string chunkName = "@" + path;
        if (luaL_loadbufferx(L, bytes->data(), bytes->size(), chunkName.c_str(), ChunkMode(L)) != LUA_OK) {
            lua_pushfstring(L, "error loading module '%s' from '%s':\n\t%s", lua_tostring(L, 1), path.c_str(),
                            lua_tostring(L, -1));
            chk.Release();
            return kRaiseTop;
        }
        // require hands this second value to the chunk, so the module receives the rewritten path.
        lua_pushlstring(L, path.data(), path.size());
        return chk.Return(2);
    });
}

void LuaEnv::AddLoader(Loader loader) {
    lua_State* L = state_->L;
    StackCheck chk(L);
    // Heap-allocated because the closure below keeps the raw address, which must survive growth of
    // the vector.
    loaders_.push_back(std::make_unique<Loader>(std::move(loader)));
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "searchers");  // [+2] package, searchers
    lua_Integer n = static_cast<lua_Integer>(lua_rawlen(L, -1));
    // Insert after preload and the loaders added before: position 2 + (loaders added so far - 1).
    lua_Integer pos = 1 + static_cast<lua_Integer>(loaders_.size());
    // Moves from the top down so that no searcher is overwritten before it is copied. With four
    // searchers and the first loader, pos is 2: entries 4, 3, 2 go to 5, 4, 3 and slot 2 is free.
    for (lua_Integer i = n; i >= pos; --i) {
        lua_rawgeti(L, -1, i);
        lua_rawseti(L, -2, i + 1);
    }
    lua_pushlightuserdata(L, loaders_.back().get());
    lua_pushcclosure(L, Searcher, 1);
    lua_rawseti(L, -2, pos);
    lua_pop(L, 2);
}

void LuaEnv::AddBuildin(const std::string& name, lua_CFunction open) {
    lua_State* L = state_->L;
    StackCheck chk(L);
    luaL_getsubtable(L, LUA_REGISTRYINDEX, LUA_PRELOAD_TABLE);
    lua_pushcfunction(L, open);
    lua_setfield(L, -2, name.c_str());
    lua_pop(L, 1);
}

std::vector<LuaRef> LuaEnv::DoString(std::string_view chunk, const std::string& chunkName,
                                     const LuaTable* env) {
    if (!state_->alive) throw LuaError("the Lua environment is disposed", "");
    lua_State* L = state_->L;
    StackCheck chk(L);
    int base = lua_gettop(L);
    if (luaL_loadbufferx(L, chunk.data(), chunk.size(), chunkName.c_str(), ChunkMode(L)) != LUA_OK) {
        std::string msg = lua_tostring(L, -1) ? lua_tostring(L, -1) : "syntax error";
        lua_settop(L, base);
        throw LuaError(msg, "");
    }
    if (env && env->Valid()) {
        env->Push(L);
        // Upvalue 1 of a loaded chunk is its _ENV. lua_setupvalue pops the table only on success,
        // so a chunk without upvalues needs the pop.
        if (!lua_setupvalue(L, -2, 1)) lua_pop(L, 1);
    }
    ProtectedCall(L, 0, LUA_MULTRET);
    std::vector<LuaRef> results;
    // Results start where the chunk function stood. A chunk returning 1, nil gives two entries,
    // the second an empty reference, so positions are kept.
    for (int i = base + 1; i <= lua_gettop(L); ++i) results.push_back(LuaRef::FromStack(L, i));
    lua_settop(L, base);
    return results;
}

LuaTable LuaEnv::Global() const {
    lua_State* L = state_->L;
    if (!state_->alive) return {};
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    LuaTable t(LuaRef::FromStack(L, -1));
    lua_pop(L, 1);
    return t;
}

LuaTable LuaEnv::NewTable() const {
    lua_State* L = state_->L;
    if (!state_->alive) return {};
    lua_newtable(L);
    LuaTable t(LuaRef::FromStack(L, -1));
    lua_pop(L, 1);
    return t;
}

void LuaEnv::Tick() {
    if (state_->alive) lua_gc(state_->L, LUA_GCSTEP, 0);
}

}  // namespace binding
