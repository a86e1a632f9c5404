#pragma once
// The Lua environment: one lua_State with its global table, module searchers, built-in native modules,
// chunks run with a chunk name and an optional environment table, a per-frame Tick, and the exported
// host types of the registries installed into it.
#include <functional>
#include <lua.hpp>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "binding/lua_ref.h"
#include "binding/registry.h"

namespace binding {

class LuaEnv {
  public:
    LuaEnv();
    ~LuaEnv();
    LuaEnv(const LuaEnv&) = delete;
    LuaEnv& operator=(const LuaEnv&) = delete;

    // A module searcher: given the module name (which it may rewrite; the rewritten name becomes the
    // chunk name), returns the chunk's bytes or nothing. Loaders run after package.preload, in the order
    // added. Exceptions thrown by a loader become the require's error.
    using Loader = std::function<std::optional<std::string>(std::string& filepath)>;
    void AddLoader(Loader loader);
    // A native module reached by require(name): `open` pushes the module (like luaopen_*).
    void AddBuildin(const std::string& name, lua_CFunction open);
    // Exports the registry's types under CS. The registry must outlive the environment.
    void Install(const Registry& registry);

    // Runs a chunk (text; precompiled bytes only when allowed). With `env`, the chunk's globals are that
    // table. Returns the chunk's results; a syntax or runtime error throws LuaError.
    std::vector<LuaRef> DoString(std::string_view chunk, const std::string& chunkName = "chunk",
                                 const LuaTable* env = nullptr);
    // Whether chunks may be precompiled bytecode (off by default: bytecode is not verified by Lua).
    void SetAllowBinaryChunks(bool allow);
    // os.execute, io.popen, package.loadlib and the searchers of native modules are withheld from a new
    // environment (scripts come with downloaded content); this puts them back.
    void EnableSystemAccess();

    LuaTable Global() const;
    LuaTable NewTable() const;
    // Incremental garbage collection step, once per frame.
    void Tick();
    // Closes the state. References and callbacks into it become inert (calls throw LuaError).
    void Dispose();
    bool IsDisposed() const { return !state_->alive; }

    lua_State* L() const { return state_->L; }
    const std::shared_ptr<EnvState>& State() const { return state_; }

  private:
    std::shared_ptr<EnvState> state_;
    std::vector<std::unique_ptr<Loader>> loaders_;
    Registry core_;
};

}  // namespace binding
