#pragma once
// A world with the Lua environment (CS.SDK / CS.GameChannel exported), the Java stand-in reset and a tap
// on every engine log line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "binding/binding.h"
#include "core/build_settings.h"
#include "engine/app/application.h"
#include "engine/base/debug.h"
#include "engine/scene/world.h"
#include "kit/java_bridge/java_bridge.h"
#include "kit/java_bridge/java_stand_in.h"
#include "lua/lua_manager.h"
#include "platform/channel_manager.h"
#include "platform/lua_platform.h"

class PlatformTest : public ::testing::Test {
  protected:
    void SetUp() override {
        mrv::BuildSettings::Reset();
        dataDir = std::filesystem::temp_directory_path() / ("mrv_platform_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dataDir);
        engine::Application::SetPersistentDataPath(dataDir.string());
        engine::WorldOptions o;
        o.loadPrefs = false;
        world = std::make_unique<engine::World>(o);
        kit::JavaStandIn::Reset();
        platform::ChannelManager::Release();
        LuaManager::SetExports([](binding::Registry& r) { platform::RegisterPlatform(r); });
        tap = engine::Debug::AddLogListener(
            [this](const std::string& c, const std::string&, engine::LogType t) {
                lines.push_back(c);
                if (t == engine::LogType::Error) errors.push_back(c);
            });
    }
    void TearDown() override {
        engine::Debug::RemoveLogListener(tap);
        world.reset();
        platform::ChannelManager::Release();
        kit::JavaStandIn::Reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
    void Lua(const std::string& chunk) { LuaManager::Instance()->SafeDoString(chunk); }
    template <class T>
    T Global(const std::string& name) {
        return LuaManager::Instance()->GetLuaEnv()->Global().Get<T>(name);
    }
    // Log lines containing `text` (information lines carry a time prefix).
    size_t LinesWith(const std::string& text) const {
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }
    bool HasLineEndingWith(const std::string& text) const {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.size() >= text.size() && l.compare(l.size() - text.size(), text.size(), text) == 0;
        });
    }

    std::filesystem::path dataDir;
    std::unique_ptr<engine::World> world;
    uint64_t tap = 0;
    std::vector<std::string> lines;
    // Error lines are stored here and in lines as well.
    std::vector<std::string> errors;
};
