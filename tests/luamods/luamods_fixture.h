#pragma once
// A fresh environment with the three native modules, and helpers to run Lua from the tests.
#include <gtest/gtest.h>

#include <string>

#include "binding/binding.h"
#include "luamods/luamods.h"

class LuaModsTest : public ::testing::Test {
  protected:
    LuaModsTest() { luamods::AddBuiltins(env); }
    // Value of a Lua expression as text.
    std::string Eval(const std::string& expr) {
        auto r = env.DoString("return " + expr, "test");
        return r.empty() || !r[0].Valid() ? "nil" : r[0].As<binding::Value>().ToString();
    }
    // Error message of a chunk expected to fail.
    std::string ErrorOf(const std::string& code) {
        try {
            env.DoString(code, "test");
        } catch (const binding::LuaError& e) {
            return e.message();
        }
        return "(no error)";
    }
    binding::LuaEnv env;
};
