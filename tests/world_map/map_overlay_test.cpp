// The debug overlay over a loaded map: the routes a script's searches found are drawn on the frame (the
// newest ones, grid routes green and spot routes magenta), and a new map starts without them.
#include "binding/binding.h"
#include "core/lua_core.h"
#include "engine/app/application.h"
#include "engine/render/frame_renderer.h"
#include "engine/render/render_target.h"
#include "engine_lua/lua_engine.h"
#include "host/render_overlays.h"
#include "map_bundles.h"
#include "world_map/lua_world_map.h"
#include "world_map/map_manager.h"

namespace mrv::test {
namespace {

class MapOverlayTest : public MapBundleTest {
  protected:
    void SetUp() override {
        MapBundleTest::SetUp();
        engine::Screen::SetResolution(120, 80);
        RegisterEngine(reg);
        mrv::RegisterCore(reg);
        MRV::RegisterWorldMap(reg);
        env.Install(reg);
    }
    void TearDown() override {
        engine::Screen::SetResolution(1334, 750);
        MapBundleTest::TearDown();
    }
    void Run(const std::string& chunk) {
        try {
            env.DoString(chunk, "overlay_test");
        } catch (const binding::LuaError& e) {
            ADD_FAILURE() << e.message();
        }
    }
    // The frame with the overlay: 20 px per cell, the map's 6 x 4 cells fill it.
    engine::FrameImage Draw() {
        std::string error;
        auto target = engine::RenderTarget::CreateOffscreen(120, 80, error);
        EXPECT_TRUE(target) << error;
        engine::FrameImage f;
        if (!target) return f;
        engine::FrameRenderer r(*target);
        r.overlay = true;
        AddDebugOverlays(r);
        r.Draw(*world);
        EXPECT_TRUE(target->ReadPixels(f));
        return f;
    }
    // Whether a pixel within one of (x, y) has exactly this colour.
    static bool Near(const engine::FrameImage& f, int x, int y, uint8_t r, uint8_t g, uint8_t b) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                int px = x + dx, py = y + dy;
                if (px < 0 || py < 0 || px >= f.width || py >= f.height) continue;
                const uint8_t* p = &f.rgba[(static_cast<size_t>(py) * f.width + px) * 4];
                if (p[0] == r && p[1] == g && p[2] == b) return true;
            }
        return false;
    }
    binding::Registry reg;
    binding::LuaEnv env;
};

TEST_F(MapOverlayTest, RoutesFoundByScriptsAreDrawnOverTheMap) {
    Install({{"mapattr.assetbundle", MapFiles("1001")}});
    Run(R"(
        local cam = CS.Engine.GameObject("Main Camera"):AddComponent(CS.Engine.Camera)
        cam.orthographic = true
        cam.orthographicSize = 2
        cam.transform.position = CS.Engine.Vector3(3, 2, -10)
        CS.MRV.MapManager.instance:LoadMap("1001", CS.MRV.Constants.MaxWidth, 200)
    )");
    ASSERT_TRUE(RunUntil([] {
        auto* m = MRV::MapManager::instance();
        return m->IsDone() && m->m_MapSpotPath->IsPrepared;
    }));
    // Cell (2, 3), the gap in the wall, and the middle of the spot link from (0, 0) to (5, 3).
    const int gapX = 50, gapY = 10, midX = 60, midY = 40;
    engine::FrameImage before = Draw();
    EXPECT_FALSE(Near(before, gapX, gapY, 0, 255, 0)) << "no route yet";
    EXPECT_FALSE(Near(before, midX, midY, 255, 0, 255));

    Run(R"(
        local mgr = CS.MRV.MapManager.instance
        -- Around the wall at column 2 through its gap in row 3.
        assert(mgr:Routerx(0, 0, 4, 0).Count > 4)
        local s = mgr.m_MapSpotPath
        assert(#s:Router(s.m_mapFinderPointer[1], s.m_mapFinderPointer[2], 0, 0) == 1)
        assert(mgr.m_MapBlock:Router(0, 0, 2, 0) == nil)  -- into the wall: nothing found, nothing drawn
    )");
    engine::FrameImage after = Draw();
    EXPECT_TRUE(Near(after, gapX, gapY, 0, 255, 0)) << "the grid route passes the gap";
    EXPECT_TRUE(Near(after, midX, midY, 255, 0, 255)) << "the spot route";
    EXPECT_FALSE(Near(after, 50, 70, 0, 255, 0)) << "not through the wall";

    // Older routes stay, fainter, up to the newest four; a new map drops them.
    Run(R"(
        local mgr = CS.MRV.MapManager.instance
        for _ = 1, 5 do assert(mgr:Routerx(0, 0, 1, 0).Count == 1) end
    )");
    EXPECT_EQ(MRV::MapManager::instance()->m_MapBlock->m_recentRoutes.routes().size(), 4u);
    EXPECT_FALSE(Near(Draw(), gapX, gapY, 0, 255, 0)) << "the first route was pushed out";
    Run(R"(CS.MRV.MapManager.instance:LoadMap("1001", CS.MRV.Constants.MaxWidth, 200))");
    EXPECT_TRUE(MRV::MapManager::instance()->m_MapBlock->m_recentRoutes.routes().empty());
    EXPECT_TRUE(MRV::MapManager::instance()->m_MapSpotPath->m_recentRoutes.routes().empty());
}

}  // namespace
}  // namespace mrv::test
