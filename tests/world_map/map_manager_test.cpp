// The map manager loading the four map files from real bundle files, and the map sprite cache.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include "world_map/map_manager.h"

#include <stb/stb_image_write.h>

#include <algorithm>

#include "assetbundles/asset_bundle_manager.h"
#include "engine/assets/text_asset.h"
#include "map_bundles.h"
#include "world_map/map_data_manager.h"
#include "world_map/map_files.h"

namespace mrv::test {
namespace {

using MRV::MapManager;

std::string Str(const std::vector<uint8_t>& b) {
    return std::string(b.begin(), b.end());
}

class MapManagerTest : public MapBundleTest {};

TEST_F(MapManagerTest, LoadMapLoadsTheFourPartsFromBundles) {
    Install({{"mapattr.assetbundle", MapFiles("1001")}});
    MapManager* mgr = MapManager::instance();
    EXPECT_EQ(mgr->LoadMap("1001", 50, 40), mgr);
    EXPECT_FALSE(mgr->IsDone());  // the loads complete in later frames
    EXPECT_EQ(MRV::MapData::MaxWidth, 50);
    EXPECT_EQ(mgr->m_MapData->mapTiles.size(), 2000u);
    EXPECT_EQ(mgr->m_MapBlock->blocks.size(), 2000u);
    ASSERT_TRUE(RunUntil([&] { return mgr->IsDone() && mgr->m_MapSpotPath->IsPrepared; }));

    auto tile = mgr->GetMapTile(1, 2);
    ASSERT_TRUE(tile && tile->objs);
    ASSERT_EQ(tile->objs->size(), 2u);
    EXPECT_EQ((*tile->objs)[0].frames, 3);
    EXPECT_EQ((*tile->objs)[1].path, "b.png");
    ASSERT_EQ(mgr->m_MapData->bgLayers.size(), 1u);
    EXPECT_FLOAT_EQ(mgr->m_MapData->bgLayers[0].SpeedRate, 0.5f);
    EXPECT_EQ(mgr->m_MapBlock->QueryBlockMN(5, 0), 6);
    EXPECT_TRUE(mgr->m_MapAlpha->IsAlpha(3, 1));

    // Around the wall through row 3, first step on top of the stack.
    auto route = MapManager::GetRouterDataArr(mgr->Routerx(0, 0, 4, 0).get());
    ASSERT_TRUE(route);
    EXPECT_EQ(route->back(), (MRV::GridPoint{4, 0}));
    for (auto p : *route) EXPECT_FALSE(mgr->m_MapBlock->IsBlocked(p.x, p.y));
    // The spot graph searches on the manager's grid.
    auto far = mgr->m_MapSpotPath->FindNearPointer(0, 0, 5, 3 + 10);
    ASSERT_TRUE(far && far->pointer);
    EXPECT_EQ(far->pointer->key, 1);
    EXPECT_EQ(MRV::MapSpotPath::GetRouterDataArr(far->reuterArr.get()), (MRV::PointArray{{5, 3}}));
}

TEST_F(MapManagerTest, FailedLoadsFollowThePartsRules) {
    auto files = MapFiles("9");
    files["MapAttr/9.nmp.json"].listedOnly = true;
    files["MapAttr/9.fin.bytes"].listedOnly = true;
    Install({{"mapattr.assetbundle", files}});
    MapManager* mgr = MapManager::instance();
    mgr->LoadMap("9", 100, 100);
    ASSERT_TRUE(RunUntil([&] { return mgr->IsDone(); }));
    // A missing description gives an empty prepared map; missing spot paths stay unprepared, unlogged.
    EXPECT_EQ(Logged("9mapData loaded failed"), 1);
    EXPECT_EQ(mgr->m_MapData->Width, 0);
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_FALSE(mgr->m_MapSpotPath->IsPrepared);
    EXPECT_EQ(Logged("loaded failed"), 1);

    // A missing block file: logged, the grid unprepared, IsDone false.
    files = MapFiles("8");
    files["MapAttr/8.x.bytes"].listedOnly = true;
    MapManager::Release();
    Install({{"mapattr8.assetbundle", files}});
    mgr = MapManager::instance();
    mgr->LoadMap("8", 100, 100);
    ASSERT_TRUE(RunUntil([&] { return mgr->m_MapAlpha->IsPrepared && mgr->m_MapData->IsPrepared; }));
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(Logged("8mapBlock loaded failed"), 1);
    EXPECT_FALSE(mgr->IsDone());
    EXPECT_TRUE(mgr->m_MapBlock->IsBlocked(0, 0));
}

TEST_F(MapManagerTest, AnswersForAGoneOrReplacedLoadAreDropped) {
    Install({{"mapattr.assetbundle", MapFiles("1")}});
    // The manager goes away with its loads in flight: their answers must not reach freed parts.
    MapManager::instance()->LoadMap("1", 100, 100);
    MapManager::Release();
    for (int i = 0; i < 10; ++i) Frame();
    // A part disposed through the manager does nothing either.
    MapManager* mgr = MapManager::instance();
    mgr->LoadMap("1", 100, 100);
    mgr->Dispose();
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_FALSE(mgr->IsDone());
    EXPECT_EQ(mgr->LoadMap("1", 10, 10), mgr);
    EXPECT_EQ(mgr->GetMapTile(0, 0), nullptr);
    EXPECT_EQ(mgr->Routerx(0, 0, 1, 1), nullptr);
}

TEST_F(MapManagerTest, FilesOfAReplacedLoadDoNotOverwriteTheNewMap) {
    auto a = MapFiles("A");
    a["MapAttr/A.x.bytes"].bytes = Str(MRV::files::WriteBlockFile(3, 3, std::vector<uint8_t>(9, 0)));
    a["MapAttr/A.nmp.json"].bytes = R"({"width":3,"height":3,"objects":[],"bg":null})";
    auto b = MapFiles("B");
    Install({{"mapa.assetbundle", a}, {"mapb.assetbundle", b}});
    // B's files sit in the asset cache and answer at once; A's need their bundle read first.
    for (const auto& [path, asset] : b)
        AssetBundleManager::Instance()->AddAssetCache(
            path, engine::Ref<engine::TextAsset>(std::make_shared<engine::TextAsset>(
                      std::vector<uint8_t>(asset.bytes.begin(), asset.bytes.end()))));
    MapManager* mgr = MapManager::instance();
    mgr->LoadMap("A", 100, 100);
    mgr->LoadMap("B", 100, 100);
    ASSERT_TRUE(RunUntil([&] { return mgr->IsDone() && mgr->m_MapSpotPath->IsPrepared; }));
    EXPECT_EQ(mgr->m_MapBlock->Width(), 6);
    // A's answers come later and are dropped.
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_EQ(mgr->m_MapBlock->Width(), 6);
    EXPECT_EQ(mgr->m_MapData->Width, 6);
    EXPECT_EQ(mgr->m_MapSpotPath->m_mapCode, "B");
}

std::string Png(int w, int h) {
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4, 200);
    int len = 0;
    unsigned char* png = stbi_write_png_to_mem(rgba.data(), w * 4, w, h, 4, &len);
    std::string out(reinterpret_cast<char*>(png), size_t(len));
    STBIW_FREE(png);
    return out;
}

TEST_F(MapManagerTest, SpriteCacheLoadsOncePerBundle) {
    Install({{"mapimg.assetbundle",
              {{"MapImg/a.png", {engine::AssetType::Texture2D, Png(8, 4)}},
               {"MapImg/b.png", {engine::AssetType::Texture2D, Png(2, 2)}}}}});
    auto cache = MRV::MapDataManager::Instance();
    EXPECT_FALSE(cache->GetSprite("MapImg/none.png"));
    EXPECT_EQ(Logged("资源map不对MapImg/none.png"), 1);

    EXPECT_FALSE(cache->GetSprite("MapImg/a.png"));
    EXPECT_FALSE(cache->GetSprite("MapImg/b.png"));  // same bundle: refused while the first loads
    auto startsWith = [&](const std::string& head) {
        return std::count_if(log.begin(), log.end(),
                             [&](const std::string& l) { return l.starts_with(head); });
    };
    EXPECT_EQ(startsWith("加载"), 1);
    EXPECT_EQ(Logged("资源正在加载MapImg/b.png"), 1);
    ASSERT_TRUE(RunUntil([&] { return cache->processAB.empty(); }));
    EXPECT_EQ(startsWith("移除"), 1);
    auto sprite = cache->GetSprite("MapImg/a.png");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->texture()->width(), 8);
    EXPECT_EQ(sprite->rect(), engine::Rect(0, 0, 8, 4));
    EXPECT_EQ(sprite->normalizedPivot().x, 0.5f);
    EXPECT_TRUE(cache->tx);
    EXPECT_EQ(cache->tx->width(), 128);

    // A texture already in the asset cache gives its sprite at once.
    auto blank = engine::Texture2D::Create(3, 5);
    AssetBundleManager::Instance()->AddAssetCache("MapImg/c.png", blank);
    cache->LoadRes("MapImg/c.png");
    ASSERT_TRUE(cache->spriteCache["MapImg/c.png"]);
    EXPECT_EQ(cache->spriteCache["MapImg/c.png"]->texture().get(), blank.get());
}

}  // namespace
}  // namespace mrv::test
