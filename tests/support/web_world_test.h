#pragma once
// A world that polls web requests once per frame, as the host does (a bare world does not), and a record
// of the error lines of the engine log.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/debug.h"
#include "engine/scene/world.h"
#include "engine/web/web_poll.h"
#include "support/test_world.h"

namespace mrv::test {

class WebWorldTest : public ::testing::Test {
  protected:
    void SetUp() override {
        world = std::make_unique<engine::World>(TestWorldOptions());
        world->AddFrameHook(engine::FramePhase::FrameStart, [] { engine::BackgroundPoll::PollAll(); });
        tap = engine::Debug::AddLogListener(
            [this](const std::string& c, const std::string&, engine::LogType t) {
                if (t == engine::LogType::Error) errors.push_back(c);
            });
    }
    void TearDown() override {
        engine::Debug::RemoveLogListener(tap);
        world.reset();
    }
    // Frames take no time on the virtual clock; a real reply needs real time, so pause between frames.
    bool PumpUntil(const std::function<bool()>& done, int maxFrames = 20000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            world->Step();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return done();
    }

    std::unique_ptr<engine::World> world;
    uint64_t tap = 0;
    std::vector<std::string> errors;
};

}  // namespace mrv::test
