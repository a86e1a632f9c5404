// The demo map as the map tool built it, packed into real bundle files by the content build, loaded by
// the map manager through the asset bundle manager, and the demo's map script run on it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "assetbundles/asset_bundle_manager.h"
#include "assetbundles/pack/pack_builder.h"
#include "binding/binding.h"
#include "core/coroutine_system.h"
#include "engine/app/application.h"
#include "engine/base/debug.h"
#include "engine/scene/world.h"
#include "engine/web/web_poll.h"
#include "host/lua_exports.h"
#include "support/step_until.h"
#include "world_map/map_manager.h"

namespace fs = std::filesystem;

namespace {

// Each test builds its own bundles from the repository's demo content and loads them in its own
// world. The map manager, the bundle manager and the application paths are reached through static
// calls and outlive a test, so SetUp and TearDown have to put them in order around it.
class MapPackLoadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device rd;
        // Two random numbers in the name keep test processes running at the same time out of each
        // other's folders.
        tmp = fs::temp_directory_path() / ("mrv_mappack_" + std::to_string(rd()) + std::to_string(rd()));
        const fs::path demo = fs::path(MRV_SOURCE_DIR) / "content/demo/AssetsPackage";
        fs::create_directories(tmp / "src/AssetsPackage/MapA");
        fs::copy(demo / "MapAttr", tmp / "src/AssetsPackage/MapAttr", fs::copy_options::recursive);
        fs::copy(demo / "MapA/Demo", tmp / "src/AssetsPackage/MapA/Demo", fs::copy_options::recursive);

        mrv::pack::PackOptions o;
        o.source = tmp / "src";
        o.packageOut = tmp / "pkg";
        o.serverOut = tmp / "server";
        o.version = "1.0.0";
        o.packageName = "mappack";
        mrv::pack::PackSummary summary;
        std::string error;
        ASSERT_TRUE(mrv::pack::BuildPack(o, summary, error)) << error;
        // A fatal assertion in SetUp skips the test body, but TearDown still runs and removes the
        // folder.
        ASSERT_GE(summary.assets, 5u);

        fs::create_directories(tmp / "data");
        engine::Application::SetStreamingAssetsPath((tmp / "pkg").string());
        engine::Application::SetPersistentDataPath((tmp / "data").string());
        world = std::make_unique<engine::World>();
        world->AddFrameHook(engine::FramePhase::FrameStart, [] { engine::BackgroundPoll::PollAll(); });
        engine::Debug::SetConsoleOutput(false);
        MRV::MapManager::Release();
        // The manifest name has to match the name the pack was built under, and be set before
        // Initialize runs.
        AssetBundleManager::ManifestBundleName = o.packageName;
        auto handle =
            CoroutineSystem::Instance()->CreatCoroutine(AssetBundleManager::Instance()->Initialize());
        ASSERT_TRUE(RunUntil([&] { return handle->isDone(); }));
    }
    // The map manager is released while the world still exists, and the folder goes last. The
    // error_code overload keeps a failed removal from throwing.
    void TearDown() override {
        MRV::MapManager::Release();
        engine::Debug::SetConsoleOutput(true);
        world.reset();
        std::error_code ec;
        fs::remove_all(tmp, ec);
    }
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 600) {
        return mrv::test::StepUntil(*world, done, maxFrames);
    }

    fs::path tmp;
    std::unique_ptr<engine::World> world;
};

TEST_F(MapPackLoadTest, LoadMapReadsThePackedDemoMap) {
    MRV::MapManager* mgr = MRV::MapManager::instance();
    mgr->LoadMap("1001", 1000, 1000);
    // Two conditions are awaited because the spot paths have their own prepared flag, and the
    // checks below read them.
    ASSERT_TRUE(RunUntil([&] { return mgr->IsDone() && mgr->m_MapSpotPath->IsPrepared; }));
    EXPECT_EQ(mgr->m_MapData->Width, 30);
    // The block grid is finer than the map data: 120 columns for a width of 30, so 4 to each unit.
    EXPECT_EQ(mgr->m_MapBlock->Width(), 120);
    EXPECT_EQ(mgr->m_MapBlock->Height(), 80);
    EXPECT_FALSE(mgr->m_MapSpotPath->Spots().empty());
    EXPECT_FALSE(mgr->m_MapAlpha->alphas.empty());

    auto route = MRV::MapManager::GetRouterDataArr(mgr->Routerx(5, 5, 110, 75).get());
    ASSERT_TRUE(route);
    EXPECT_EQ(route->back(), (MRV::GridPoint{110, 75}));
    // Starting from the route's origin checks the first step too. Diagonals pass, so (5, 5) to (6,
    // 6) is fine while (5, 5) to (7, 5) is a jump and fails.
    MRV::GridPoint prev{5, 5};
    for (auto p : *route) {
        EXPECT_FALSE(mgr->m_MapBlock->IsBlocked(p.x, p.y));
        EXPECT_LE(std::abs(p.x - prev.x), 1);
        EXPECT_LE(std::abs(p.y - prev.y), 1);
        prev = p;
    }
    auto plan = mgr->m_MapSpotPath->FindNearPointer(5, 5, 110, 75);
    ASSERT_TRUE(plan && plan->pointer && plan->reuterArr);
    EXPECT_GT(plan->reuterArr->size(), 0u);
}

TEST_F(MapPackLoadTest, TheDemoMapScriptPrintsBothRoutes) {
    binding::Registry reg;
    mrv::RegisterAllExports(reg);
    binding::LuaEnv env;
    env.Install(reg);
    std::string chunk;
    {
        std::ifstream in(fs::path(MRV_SOURCE_DIR) / "content/demo/AssetsPackage/MapA/Demo/MapDemo.lua.bytes");
        // Stream buffer iterators keep whitespace, so the script's line breaks survive. A file
        // that could not be opened gives an empty chunk, which returns nothing and stops at the
        // size check below.
        chunk.assign(std::istreambuf_iterator<char>(in), {});
    }
    auto results = env.DoString(chunk, "Demo.MapDemo");
    ASSERT_EQ(results.size(), 1u);
    env.Global().Set("MapDemo", results[0]);
    // Called outside a frame task, Run starts one and hands back its handle.
    env.DoString("demoHandle = MapDemo.Run()", "run");
    // The handle is a Lua global, so each check runs a small chunk to read it between frames.
    ASSERT_TRUE(RunUntil([&] { return env.DoString("return demoHandle.isDone")[0].As<bool>(); }));
    EXPECT_TRUE(env.DoString("return MapDemo.result.loaded")[0].As<bool>());
    EXPECT_GT(env.DoString("return #MapDemo.result.grid")[0].As<int>(), 100);
    EXPECT_GT(env.DoString("return #MapDemo.result.spots")[0].As<int>(), 0);
    // The last grid point must lie in column 110, the same goal column as in the test above.
    EXPECT_EQ(env.DoString("local g = MapDemo.result.grid; return g[#g].x")[0].As<int>(), 110);
}

}  // namespace
