#pragma once
// A fresh environment with the three native modules, and helpers to run Lua from the tests.
#include "luamods/luamods.h"
#include "support/lua_env_test.h"

class LuaModsTest : public mrv::test::LuaEnvTest {
  protected:
    LuaModsTest() { luamods::AddBuiltins(env); }
};
