// A folder built by the pack code boots through AssetBundleManager.Initialize; a prefab whose bundle
// depends on a texture in another bundle loads with its dependency first, and both unload.
#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>
#include <utility>

#include "assetbundles/asset_bundle_manager.h"
#include "assetbundles/asset_bundle_utility.h"
#include "assetbundles/map_assets_async.h"
#include "assetbundles/pack/pack_builder.h"
#include "core/coroutine_system.h"
#include "engine/app/application.h"
#include "engine/assets/prefab.h"
#include "engine/assets/sprite.h"
#include "engine/assets/texture2d.h"
#include "engine/base/debug.h"
#include "engine/scene/world.h"
#include "engine/web/web_poll.h"

namespace {

namespace fs = std::filesystem;

// Appends the value most significant byte first, the order PNG uses for lengths, dimensions and
// checksums: 2 becomes 00 00 00 02.
void PutU32(std::string& s, uint32_t v) {
    for (int i = 3; i >= 0; --i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
// Writes length, type, data and checksum. The length counts the data alone, while the CRC covers
// type and data together, so both go into one buffer first. Exactly four characters of `type` are
// read.
void Chunk(std::string& png, const char* type, const std::string& data) {
    PutU32(png, static_cast<uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    png += body;
    PutU32(png, static_cast<uint32_t>(
                    crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}
// A 2x2 RGBA PNG, every pixel the given colour.
std::string Png2x2(uint8_t r, uint8_t g, uint8_t b) {
    std::string raw;
    // A filter byte leads each row, so the raw image is 2 * (1 + 2 * 4) = 18 bytes.
    for (int y = 0; y < 2; ++y) {
        raw.push_back(0);  // filter: none
        for (int x = 0; x < 2; ++x) raw += std::string{char(r), char(g), char(b), char(255)};
    }
    // `len` goes in as the worst-case capacity and comes back from compress() as the size really
    // used; the resize below cuts off the unused tail.
    uLongf len = compressBound(static_cast<uLong>(raw.size()));
    std::string z(len, '\0');
    compress(reinterpret_cast<Bytef*>(z.data()), &len, reinterpret_cast<const Bytef*>(raw.data()),
             static_cast<uLong>(raw.size()));
    z.resize(len);
    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string ihdr;
    PutU32(ihdr, 2);
    PutU32(ihdr, 2);
    // Depth 8 and colour type 6 (RGBA), then three zero bytes. The braces build the string from
    // single chars, so the zeros are kept and IHDR reaches its 13 bytes.
    ihdr += std::string{8, 6, 0, 0, 0};
    Chunk(png, "IHDR", ihdr);
    Chunk(png, "IDAT", z);
    Chunk(png, "IEND", "");
    return png;
}

// Parent folders come first because ofstream does not create them. The temporary stream closes at
// the end of its statement, so the file is complete when this returns.
void Write(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

// Each test packs its own small source tree into a fresh temporary folder and points the engine's
// paths at the result. Loading is asynchronous, so tests start an operation and then step the
// world through RunUntil until it reports done.
class BundlesPackLoadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device rd;
        base =
            fs::temp_directory_path() / ("mrv_bundles_pack_" + std::to_string(rd()) + std::to_string(rd()));
        Write(base / "src" / "AssetsPackage" / "Textures" / "bg.png", Png2x2(10, 200, 30));
        // The prefab refers to the texture by its path inside the package. The two lie in
        // different folders and so end up in different bundles, which creates the dependency the
        // test follows.
        Write(base / "src" / "AssetsPackage" / "UI" / "Panel.prefab",
              R"({"name": "Panel", "children": [{"name": "Back", "components": [)"
              R"({"type": "SpriteRenderer", "fields": {"sprite": {"asset": "Textures/bg.png"}}}]}]})");
        Write(base / "src" / "AssetsPackage" / "UI" / "note.bytes", "a note");
        mrv::pack::PackOptions o;
        o.source = base / "src";
        o.packageOut = base / "pkg";
        o.serverOut = base / "server";
        o.version = "1.0.0";
        // The test assigns the same string to ManifestBundleName before Initialize; the two have
        // to agree.
        o.packageName = "bundlestest";
        mrv::pack::PackSummary summary;
        std::string error;
        ASSERT_TRUE(mrv::pack::BuildPack(o, summary, error)) << error;
        // Three source files make two bundles, one for UI and one for Textures.
        EXPECT_EQ(summary.bundles, 2u);
        fs::create_directories(base / "data");
        engine::Application::SetStreamingAssetsPath((base / "pkg").string());
        engine::Application::SetPersistentDataPath((base / "data").string());
        world = std::make_unique<engine::World>();
        // The listener captures `this`, so it has to be removed before the fixture is destroyed;
        // TearDown does that first.
        listener = engine::Debug::AddLogListener(
            [this](const std::string& c, const std::string&, engine::LogType) { log.push_back(c); });
    }
    void TearDown() override {
        engine::Debug::RemoveLogListener(listener);
        world.reset();
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        std::error_code ec;
        fs::remove_all(base, ec);
    }
    // Steps at least one frame before asking `done`. It gives up after 60 seconds, or earlier once
    // the frame counter has passed 5000 and no background work is pending: with nothing
    // outstanding, the 5002nd step (frames == 5001) is the last.
    bool RunUntil(const std::function<bool()>& done) {
        auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (int frames = 0; std::chrono::steady_clock::now() < guard; ++frames) {
            world->Step();
            if (done()) return true;
            // Pending work runs outside the frame loop, so a short sleep gives it time; otherwise
            // frames run back to back.
            if (engine::BackgroundPoll::PendingCount() > 0)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            else if (frames > 5000)
                return false;
        }
        return false;
    }
    AssetBundleManager& mgr() { return *AssetBundleManager::Instance(); }

    fs::path base;
    std::unique_ptr<engine::World> world;
    std::vector<std::string> log;
    uint64_t listener = 0;
};

TEST_F(BundlesPackLoadTest, PrefabWithTextureDependencyLoadsAndBothUnload) {
    AssetBundleManager::ManifestBundleName = "bundlestest";
    auto boot = CoroutineSystem::Instance()->CreatCoroutine(mgr().Initialize());
    ASSERT_TRUE(RunUntil([&] { return boot->isDone(); }));
    // A finished coroutine does not by itself mean a successful boot, so a logged line containing
    // "Initialize:" fails the test and is printed.
    for (const auto& line : log) EXPECT_EQ(line.find("Initialize:"), std::string::npos) << line;

    // The manager keys bundles by the converted name, so the checks below compare against that and
    // not the readable one.
    const std::string ui = AssetBundleUtility::ConvertAssetBundleMd5Name("ui.assetbundle");
    const std::string tex = AssetBundleUtility::ConvertAssetBundleMd5Name("textures.assetbundle");
    ASSERT_EQ(mgr().getAbName("UI/Panel.prefab"), ui);
    EXPECT_EQ(mgr().getAbName("Textures/bg.png"), tex);
    EXPECT_EQ(mgr().curManifest()->GetAllDependencies(ui), std::vector<std::string>{tex});
    EXPECT_TRUE(mgr().local_res_map.ContainsKey(ui));

    engine::Ref<engine::Object> got;
    // The callback writes to `got` by reference, so `got` must live until the loader is done.
    auto loader = mgr().LoadAssetAsyncWithCallBack(
        "UI/Panel.prefab", "GameObject", [&](engine::Ref<engine::Object> a) { got = std::move(a); });
    ASSERT_NE(loader, nullptr);
    // The texture's file is queued before the prefab's.
    ASSERT_EQ(mgr().webRequesterQueue.size(), 2u);
    EXPECT_EQ(mgr().webRequesterQueue.front()->assetbundleName, tex);
    ASSERT_TRUE(RunUntil([&] { return loader->IsDone(); }));
    auto prefab = got.As<engine::Prefab>();
    ASSERT_TRUE(static_cast<bool>(prefab));
    ASSERT_EQ(prefab->data().nodes.size(), 2u);
    // Node 0 is the root "Panel" and node 1 its child "Back", whose only component holds the
    // sprite field. Packing turned the short "Textures/bg.png" into the full asset path.
    const auto& field = prefab->data().nodes[1].components.at(0).fields.at(0);
    EXPECT_EQ(field.second.text, "Assets/AssetsPackage/Textures/bg.png");
    EXPECT_TRUE(mgr().IsAssetBundleLoaded(tex));
    EXPECT_TRUE(mgr().IsAssetBundleLoaded(ui));
    // Both bundles are loaded yet hold no references, which is the state the unload further down
    // starts from.
    EXPECT_EQ(mgr().GetReferenceCount(ui), 0);
    EXPECT_EQ(mgr().GetReferenceCount(tex), 0);
    loader->Dispose();

    // The texture comes from the already loaded dependency without a fetch.
    auto texLoader = mgr().LoadAssetAsync("Textures/bg.png", "Texture2D");
    EXPECT_TRUE(mgr().webRequesterQueue.empty());
    ASSERT_TRUE(RunUntil([&] { return texLoader->IsDone(); }));
    auto texture = texLoader->asset.As<engine::Texture2D>();
    ASSERT_TRUE(static_cast<bool>(texture));
    EXPECT_EQ(texture->width(), 2);
    // Every pixel has the colour given to Png2x2 in SetUp, with its fixed alpha of 255, so any
    // coordinate would serve.
    EXPECT_EQ(texture->GetPixel32(1, 1), (engine::Color32{10, 200, 30, 255}));
    texLoader->Dispose();

    // The map reader over the texture bundle (a texture and a sprite, both named "bg"): the texture is
    // stored under the package path the assets map lists, the sprite is skipped.
    mgr().RemoveAsset("Textures/bg.png");
    auto reader = MapAssetsAsync::Get();
    reader->Init(tex, mgr().GetAssetBundleCache(tex));
    // The test drives the reader itself: each pass steps the world once and then calls Update.
    ASSERT_TRUE(RunUntil([&] {
        reader->Update();
        return reader->IsDone();
    }));
    // The cache entry was removed before the reader started, so a texture found here was stored by
    // the reader.
    auto stored = mgr().GetAssetCache("Textures/bg.png");
    EXPECT_TRUE(static_cast<bool>(stored.As<engine::Texture2D>()));
    EXPECT_FALSE(static_cast<bool>(stored.As<engine::Sprite>()));
    reader->Dispose();

    // Unloading the prefab's bundle takes its dependency along; the objects loaded from the prefab's
    // bundle go with it, the texture (the cascade never destroys) stays valid for its holder.
    EXPECT_TRUE(mgr().UnloadAssetBundle(ui, false, true));
    EXPECT_FALSE(mgr().IsAssetBundleLoaded(ui));
    EXPECT_FALSE(mgr().IsAssetBundleLoaded(tex));
    EXPECT_FALSE(mgr().IsAssetLoaded("UI/Panel.prefab"));
    EXPECT_TRUE(static_cast<bool>(texture));
    // Cleanup is a coroutine and advances with the frames, so the cache is checked only after it
    // has ended.
    auto cleanup = CoroutineSystem::Instance()->CreatCoroutine(mgr().Cleanup());
    ASSERT_TRUE(RunUntil([&] { return cleanup->isDone(); }));
    EXPECT_TRUE(mgr().assetsCaching.empty());
}

}  // namespace
