/*
 * Gives each test a new world and new temp folders, and steps the world until a condition holds.
 * The hook at the start of a frame polls the background work, so finished file and network jobs
 * are taken up inside Step. Boot runs Initialize as a coroutine through that same loop.
 */
#include "manager_fixture.h"

#include <chrono>
#include <thread>

#include "assetbundles/bundle_scramble.h"
#include "assetbundles/res_map.h"
#include "core/coroutine_system.h"

namespace mrv::test {

void ManagerTest::SetUp() {
    roots = std::make_unique<TempRoots>();
    world = std::make_unique<engine::World>();
    pollHook = world->AddFrameHook(engine::FramePhase::FrameStart, [] { engine::BackgroundPoll::PollAll(); });
    listener = engine::Debug::AddLogListener(
        [this](const std::string& c, const std::string&, engine::LogType) { log.push_back(c); });
    engine::Debug::SetConsoleOutput(false);
}

void ManagerTest::TearDown() {
    // The listener captures this, so it must go before the fixture does.
    engine::Debug::RemoveLogListener(listener);
    engine::Debug::SetConsoleOutput(true);
    world.reset();
    roots.reset();
}

bool ManagerTest::RunUntil(const std::function<bool()>& done, int maxFrames) {
    const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int counted = 0;
    while (counted < maxFrames) {
        world->Step();
        if (done()) return true;
        // A frame with background work pending is not counted. After 60 seconds it counts again,
        // so the loop still ends, at most maxFrames frames later.
        if (engine::BackgroundPoll::PendingCount() > 0 && std::chrono::steady_clock::now() < guard)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        else
            ++counted;
    }
    return false;
}

bool ManagerTest::Logged(const std::string& line) const {
    for (const auto& l : log)
        if (l.find(line) != std::string::npos) return true;
    return false;
}

void ManagerTest::Boot(const std::string& packageName) {
    AssetBundleManager::ManifestBundleName = packageName;
    auto handle = CoroutineSystem::Instance()->CreatCoroutine(mgr().Initialize());
    ASSERT_TRUE(RunUntil([&] { return handle->isDone(); }));
}

}  // namespace mrv::test
