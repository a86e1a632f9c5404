#pragma once
// A world with a scene and a Lua environment holding the engine's exports.
#include <gtest/gtest.h>

#include <string>

#include "binding/binding.h"
#include "engine/world.h"
#include "engine_lua/lua_engine.h"

class RenderLuaTest : public ::testing::Test {
  protected:
    static engine::WorldOptions Opts() {
        engine::WorldOptions o;
        o.loadPrefs = false;
        return o;
    }
    RenderLuaTest() {
        world.RegisterScene(0, "Render", [] {});
        world.LoadSceneNow(0);
        mrv::RegisterEngine(reg);
        env.Install(reg);
    }
    // Runs a chunk; a failed Lua assert fails the test with its message.
    void Run(const std::string& code) {
        try {
            env.DoString(code, "test");
        } catch (const binding::LuaError& e) {
            ADD_FAILURE() << e.message();
        }
    }
    std::string ErrorOf(const std::string& code) {
        try {
            env.DoString(code, "test");
        } catch (const binding::LuaError& e) {
            return e.message();
        }
        return "(no error)";
    }
    engine::World world{Opts()};
    binding::Registry reg;
    binding::LuaEnv env;
};
