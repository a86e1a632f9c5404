#pragma once
// The engine's exports alone, on 0.02 s frames.
#include "support/lua_world_test.h"

class EngineLuaTest : public mrv::test::LuaWorldTest {
  protected:
    EngineLuaTest() : LuaWorldTest(0.02) { Install(); }
};
