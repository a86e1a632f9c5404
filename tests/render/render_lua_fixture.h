#pragma once
// The engine's exports, in the scene "Render".
#include "support/lua_world_test.h"

class RenderLuaTest : public mrv::test::LuaWorldTest {
  protected:
    RenderLuaTest() : LuaWorldTest(0, "Render") { Install(); }
};
