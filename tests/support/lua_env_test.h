#pragma once
// The base of every fixture that runs Lua: a registry, the environment it is installed into, and the
// value or error text of a chunk. A fixture registers its types into `reg`, then calls Install().
#include <gtest/gtest.h>

#include <string>

#include "binding/binding.h"

namespace mrv::test {

class LuaEnvTest : public ::testing::Test {
  protected:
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

    // The registry outlives the environment installed from it.
    binding::Registry reg;
    binding::LuaEnv env;
};

}  // namespace mrv::test
