#pragma once
// A world with a loaded scene and a Lua environment holding the engine exports.
#include <gtest/gtest.h>

#include <string>

#include "binding/binding.h"
#include "engine/world.h"
#include "engine_lua/lua_engine.h"

class EngineLuaTest : public ::testing::Test {
  protected:
    static engine::WorldOptions Opts() {
        engine::WorldOptions o;
        o.loadPrefs = false;
        o.frameDelta = 0.02;
        return o;
    }
    EngineLuaTest() {
        world.RegisterScene(0, "Test", [] {});
        world.LoadSceneNow(0);
        mrv::RegisterEngine(reg);
        env.Install(reg);
    }
    // Runs a chunk; a Lua error fails the test with its message.
    void Run(const std::string& code) {
        try {
            env.DoString(code, "test");
        } catch (const binding::LuaError& e) {
            ADD_FAILURE() << e.message();
        }
    }
    std::string Eval(const std::string& expr) {
        auto r = env.DoString("return " + expr, "test");
        return r.empty() || !r[0].Valid() ? "nil" : r[0].As<binding::Value>().ToString();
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
