#pragma once
// A world with the Lua host on it: scripts are text assets put straight into the asset cache, and every
// log line is kept for the checks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "assetbundles/asset_bundle_manager.h"
#include "binding/binding.h"
#include "engine/base/debug.h"
#include "engine/scene/world.h"
#include "lua/lua_manager.h"

namespace luatest {

struct LogLine {
    std::string text;
    engine::LogType type;
};

class LuaHostTest : public ::testing::Test {
  protected:
    LuaHostTest();
    ~LuaHostTest() override;

    // Makes module `module` loadable: maps its package path to a bundle and caches it as a text asset.
    void AddScript(const std::string& module, const std::string& source);
    // Maps the package path without caching anything (a bundle that was never loaded).
    void MapOnly(const std::string& packagePath);

    LuaManager& lua() { return *manager; }
    binding::LuaEnv& env() { return *manager->GetLuaEnv(); }
    // Runs Lua and returns the value of `expr` as T.
    template <class T>
    T Eval(const std::string& expr) {
        auto r = env().DoString("return " + expr);
        return r.empty() ? T{} : r[0].template As<T>();
    }

    int CountLines(const std::string& needle, engine::LogType type) const;
    int CountErrors(const std::string& needle) const { return CountLines(needle, engine::LogType::Error); }
    bool HasLine(const std::string& exact) const;

    static engine::WorldOptions Options();

    engine::World world{Options()};
    std::vector<LogLine> lines;
    engine::Ref<LuaManager> manager;

  private:
    void RemapAll();
    uint64_t listener_ = 0;
    std::string mapText_;
};

// The exports of the tests: the Lua host's types and the engine's scene object.
void RegisterTestExports(binding::Registry& r);

}  // namespace luatest
