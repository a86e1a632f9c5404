// The world map as the scripts see it: a Lua chunk loads a map through CS.MRV.MapManager and asks every
// part, the indexers included.
#include "world_map/lua_world_map.h"

#include <fstream>

#include "binding/binding.h"
#include "core/lua_core.h"
#include "engine_lua/lua_engine.h"
#include "map_bundles.h"
#include "world_map/map_manager.h"

namespace mrv::test {
namespace {

class LuaWorldMapTest : public MapBundleTest {
  protected:
    void SetUp() override {
        MapBundleTest::SetUp();
        RegisterEngine(reg);
        mrv::RegisterCore(reg);
        MRV::RegisterWorldMap(reg);
        env.Install(reg);
    }
    void Run(const std::string& chunk) {
        try {
            env.DoString(chunk, "map_test");
        } catch (const binding::LuaError& e) {
            ADD_FAILURE() << e.message();
        }
    }
    binding::Registry reg;
    binding::LuaEnv env;
};

TEST_F(LuaWorldMapTest, ScriptsLoadAndQueryAMap) {
    Install({{"mapattr.assetbundle", MapFiles("1001")}});
    Run(R"(
        local mgr = CS.MRV.MapManager.instance
        assert(mgr:LoadMap("1001", CS.MRV.Constants.MaxWidth, 200) == mgr)
        assert(not mgr:IsDone())
    )");
    ASSERT_TRUE(RunUntil([] { return MRV::MapManager::instance()->IsDone(); }));
    ASSERT_TRUE(RunUntil([] { return MRV::MapManager::instance()->m_MapSpotPath->IsPrepared; }));
    Run(R"(
        local mgr = CS.MRV.MapManager.instance
        assert(mgr.m_maxHeight == 200 and CS.MRV.MapData.MaxHeight == 200)
        local data = mgr.m_MapData
        assert(data.IsPrepared and data.Width == 6 and data.Height == 4)
        local tile = mgr:GetMapTile(1, 2)
        assert(#tile.objs == 2 and tile.objs[1].frames == 3 and tile.objs[2].path == "b.png")
        assert(mgr:GetMapTile(6, 0) == nil and mgr:GetMapTile(0, 0) == nil)
        assert(data.bgLayers[1].Width == 30)
        -- mapTiles holds the occupied slots only, each at slot + 1 (X + Y * Width + 1).
        local tiles, n = data.mapTiles, 0
        for slot, t in pairs(tiles) do n = n + 1 end
        assert(n == 1 and tiles[1 + 2 * 6 + 1] == tile and tiles[1] == nil, tostring(n))
        local fresh = CS.MRV.MapTile()
        fresh:AddObj(CS.MRV.ObjConfig())
        data.mapTiles = {[1] = fresh}
        assert(mgr:GetMapTile(0, 0) == fresh and mgr:GetMapTile(1, 2) == nil)
        -- Both search nodes keep f = g + h through their properties.
        local c = CS.MRV.MapBlock.Cell(1, 2, nil, 10, 4)
        c.GVal = 20
        assert(c.fVal == 24 and c.FVal == 24 and c.m == 1)
        local sc = CS.MRV.MapSpotPath.Cell(3, 4, nil, 1, 2, 77)
        sc.HVal = 5
        assert(sc.FVal == 6 and sc.m_key == 77 and CS.MRV.MapSpotPath.Cell(0, 0, sc, 0, 0, 1).parent == sc)

        local b = mgr.m_MapBlock
        assert(b.Width == 6 and CS.MRV.MapBlock.FACTOR_DIAGONAL == 14)
        assert(b[5] == 6 and b:QueryBlockMN(5, 0) == 6)      -- indexer: the stored bits
        assert(b:IsBlocked(2, 0) and b:IsBlocked(CS.Engine.Vector2Int(2, 1)) and not b:IsBlocked(2, 3))
        local x, y = b:TryGetIndex(b:GenIndexHashKey(4, 3))
        assert(x == 4 and y == 3, tostring(x) .. "," .. tostring(y))

        -- Router runs from the target back; Routerx + GetRouterDataArr from the first step.
        local back = b:Router(0, 0, 4, 0)
        assert(back[1].x == 4 and back[1].y == 0)
        local stack = mgr:Routerx(0, 0, 4, 0)
        assert(stack.Count == #back and stack:Peek().x == back[#back].x)
        local fwd = mgr:GetRouterDataArr(stack)
        assert(fwd[#fwd].x == 4 and fwd[1].x == back[#back].x)

        -- Overrides: a wall closes the gap, the indexer writes the stored value.
        assert(b:LastExpansions() > 0, "the search expanded cells")
        b:SetBlocked(2, 3, true)
        assert(b.dyblocks:ContainsKey(2 + 3 * 6))
        assert(b:Router(0, 0, 4, 0) == nil)
        assert(b:LastExpansions() > 0, "an unreachable target: the whole reachable region")
        assert(b:Router(0, 0, 2, 0) == nil, "a blocked target")
        assert(b:LastExpansions() == 0, "returned at once: nothing expanded, not the last search's count")
        assert(b:Router(0, 0, 4, 0) == nil and b:LastExpansions() > 0)
        assert(b:Router(0, 0, 99, 0) == nil and b:LastExpansions() == 0, "a target outside the grid")
        b:SetBlocked(2, 3, false)
        b[2] = 0
        assert(#b:Router(0, 0, 4, 0) == 4 and b:QueryBlockMN(2, 0) == 0)
        assert(b:Router(CS.MRV.MapBlock.Cell(0, 0, nil, 0, 0), CS.MRV.MapBlock.Cell(1, 1, nil, 0, 0))[1].x == 1)

        local a = mgr.m_MapAlpha
        assert(a:IsAlpha(3, 1) and not a:IsAlpha(1, 3) and a[3001] == 200)
        assert(not pcall(function() return a[1003] end))   -- absent keys are an error
        a[7] = 9
        assert(a.alphas[7] == 9)
        a:Parse('{"width":2,"height":2,"layers":[{"dataMap":{"1":"128"}}]}')
        assert(a:IsAlpha(0, 1) and a.Width == 2)

        local s = mgr.m_MapSpotPath
        assert(s.IsPrepared and s.m_mapCode == "1001")
        local found = s:FindNearPointer(0, 0, 5, 13)
        assert(found.pointer.key == 1 and found.reuterArr.Count == 1)
        local near = s:FindNearPointer(0, 1)
        assert(near.key == 1)
        assert(s:FindNearPointerDis(0, 0, 5, 13).key == 1)
        local route = s:Router(s.m_mapFinderPointer[1], s.m_mapFinderPointer[2], 0, 0)
        assert(#route == 1 and route[1].x == 5 and route[1].y == 3)
        assert(s:GetRouterDataArr(s:Routerx(s.m_mapFinderPointer[1], s.m_mapFinderPointer[2]))[1].y == 3)
        assert(#s.m_vecFinderLiner[1] == 1 and s.m_importIndexPairMap[1] == 0)

        assert(CS.MapData.MapDataManager.Instance:GetSprite("MapImg/none.png") == nil)
        local p = CS.MRV.MapLoadProcess()
        assert(not p:IsDone())
    )");
}

// Reads a demo asset from the source tree. Binary mode keeps the bytes as they are, and a file
// that cannot be opened gives an empty string, not an error.
std::string ReadSource(const std::string& rel) {
    std::ifstream in(std::string(MRV_SOURCE_DIR) + "/content/demo/AssetsPackage/" + rel, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs the demo script in both of its modes: called from plain code, where it returns a handle to
// poll, and called inside a coroutine, where it returns the result.
TEST_F(LuaWorldMapTest, DemoMapScriptRunsAsAFrameTask) {
    std::map<std::string, BundleAsset> files;
    for (const char* f : {"MapAttr/1001.nmp.json", "MapAttr/1001.x.bytes", "MapAttr/1001.fin.bytes",
                          "MapAttr/alphadata/1001.alpha.bytes"})
        files[f] = {engine::AssetType::TextAsset, ReadSource(f)};
    Install({{"mapattr.assetbundle", files}});
    const std::string chunk = ReadSource("MapA/Demo/MapDemo.lua.bytes");
    // An empty chunk would mean the script file was not read, so the test stops here and not at a
    // confusing Lua error later.
    ASSERT_FALSE(chunk.empty());
    // The chunk's first return value is the module table. It is stored as a global because the
    // later chunks are compiled separately and could not see a local.
    env.Global().Set("MapDemo", env.DoString(chunk, "Demo.MapDemo").at(0));
    // Outside a frame task Run starts its own and hands back the handle.
    Run("demoHandle = MapDemo.Run()");
    // demoHandle is a global for the same reason: this check runs a new chunk each time it asks.
    ASSERT_TRUE(RunUntil([&] { return env.DoString("return demoHandle.isDone")[0].As<bool>(); }));
    Run(R"(
        local r = MapDemo.result
        assert(r.loaded)
        assert(#r.grid > 100 and r.grid[#r.grid].x == 110 and r.grid[#r.grid].y == 75)
        assert(r.firstSpot ~= nil and #r.spots > 0)
    )");

    // Inside a coroutine Run returns the result itself (the map's bundle is loaded by now, so the parts
    // may be ready without a frame in between).
    Run(R"(
        MapDemo.result = nil
        demoCo = coroutine.create(function() demoResult = MapDemo.Run() end)
        assert(coroutine.resume(demoCo))
    )");
    // Nothing else resumes a coroutine created by hand, so the check does it, once per call. It
    // looks at the status first because the coroutine may already have finished in the chunk
    // above, and resuming a dead one would fail the assert. An error inside the script also fails
    // that assert.
    ASSERT_TRUE(RunUntil([&] {
        return env
            .DoString(
                "if coroutine.status(demoCo) ~= 'dead' then assert(coroutine.resume(demoCo)) end "
                "return coroutine.status(demoCo) == 'dead'")[0]
            .As<bool>();
    }));
    // MapDemo.result was set to nil before this run, so the comparison cannot pass on the table
    // left by the first one.
    Run("assert(demoResult.loaded and demoResult == MapDemo.result)");
}

}  // namespace
}  // namespace mrv::test
