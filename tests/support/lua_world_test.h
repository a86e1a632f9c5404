#pragma once
// The base of the Lua-driven test fixtures: a world on the virtual clock with a loaded scene, a registry
// holding the engine's exports and a Lua environment. A fixture registers what else it tests into `reg`,
// then calls Install().
#include <gtest/gtest.h>

#include <string>

#include "binding/binding.h"
#include "engine/world.h"
#include "engine_lua/lua_engine.h"

namespace mrv::test {

class LuaWorldTest : public ::testing::Test {
  protected:
    // frameDelta 0 keeps the world's default (a 60th of a second).
    explicit LuaWorldTest(double frameDelta = 0, const char* scene = "Test") : world(Options(frameDelta)) {
        world.RegisterScene(0, scene, [] {});
        world.LoadSceneNow(0);
        mrv::RegisterEngine(reg);
    }
    void Install() { env.Install(reg); }

    // Runs a chunk; a Lua error fails the test with its message.
    void Run(const std::string& code) {
        try {
            env.DoString(code, "test");
        } catch (const binding::LuaError& e) {
            ADD_FAILURE() << e.message();
        }
    }
    // The value of an expression as text ("nil" for none), or "error: …" when it raises.
    std::string Eval(const std::string& expr) {
        try {
            auto r = env.DoString("return " + expr, "test");
            return r.empty() || !r[0].Valid() ? "nil" : r[0].As<binding::Value>().ToString();
        } catch (const binding::LuaError& e) {
            return "error: " + e.message();
        }
    }
    // The message a chunk raises, or "(no error)".
    std::string ErrorOf(const std::string& code) {
        try {
            env.DoString(code, "test");
        } catch (const binding::LuaError& e) {
            return e.message();
        }
        return "(no error)";
    }

    engine::World world;
    binding::Registry reg;
    binding::LuaEnv env;

  private:
    static engine::WorldOptions Options(double frameDelta) {
        engine::WorldOptions o;
        o.loadPrefs = false;
        if (frameDelta > 0) o.frameDelta = frameDelta;
        return o;
    }
};

}  // namespace mrv::test
