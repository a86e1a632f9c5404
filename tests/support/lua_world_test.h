#pragma once
// The base of the Lua-driven test fixtures: a world on the virtual clock with a loaded scene, a registry
// holding the engine's exports and a Lua environment. A fixture registers what else it tests into `reg`,
// then calls Install().
#include <gtest/gtest.h>

#include "engine_lua/lua_engine.h"
#include "support/lua_env_test.h"
#include "support/test_world.h"

namespace mrv::test {

// Holds the world so that it is made before the Lua environment and outlives it.
struct WorldHolder {
    explicit WorldHolder(double frameDelta) : world(TestWorldOptions(frameDelta)) {}
    engine::World world;
};

class LuaWorldTest : public WorldHolder, public LuaEnvTest {
  protected:
    // frameDelta 0 keeps the world's default (a 60th of a second).
    explicit LuaWorldTest(double frameDelta = 0, const char* scene = "Test") : WorldHolder(frameDelta) {
        world.RegisterScene(0, scene, [] {});
        world.LoadSceneNow(0);
        mrv::RegisterEngine(reg);
    }
};

}  // namespace mrv::test
