#pragma once
// A world with a scene and a Lua environment holding the engine and core exports.
#include <gtest/gtest.h>

#include <string>

#include "core/lua_core.h"
#include "engine/base/debug.h"
#include "support/lua_world_test.h"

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

class LuaExportsTest : public mrv::test::LuaWorldTest {
  protected:
    LuaExportsTest() : LuaWorldTest(0, "Launch") {
        mrv::RegisterCore(reg);
        Install();
    }
};
