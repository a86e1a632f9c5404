#pragma once
// A world with a scene and a Lua environment holding the engine and core exports.
#include <gtest/gtest.h>

#include <string>

#include "binding/binding.h"
#include "core/lua_core.h"
#include "engine/debug.h"
#include "engine/world.h"
#include "engine_lua/lua_engine.h"

// Collects the engine's log lines while it lives.
struct LogCapture {
    std::vector<std::pair<engine::LogType, std::string>> lines;
    uint64_t id = engine::Debug::AddLogListener(
        [this](const std::string& c, const std::string&, engine::LogType t) { lines.emplace_back(t, c); });
    ~LogCapture() { engine::Debug::RemoveLogListener(id); }
    std::vector<std::string> Texts(engine::LogType t) const {
        std::vector<std::string> out;
        for (const auto& [type, text] : lines)
            if (type == t) out.push_back(text);
        return out;
    }
};

class LuaExportsTest : public ::testing::Test {
  protected:
    static engine::WorldOptions Opts() {
        engine::WorldOptions o;
        o.loadPrefs = false;
        return o;
    }
    LuaExportsTest() {
        world.RegisterScene(0, "Launch", [] {});
        world.LoadSceneNow(0);
        mrv::RegisterEngine(reg);
        mrv::RegisterCore(reg);
        env.Install(reg);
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
