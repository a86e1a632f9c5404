// Bundle files and plain files fetched over real HTTP from the loopback content server, through the
// manager's queue and through requesters the caller drives itself.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "assetbundles/asset_bundle_manager.h"
#include "assetbundles/asset_bundle_utility.h"
#include "assetbundles/bundle_scramble.h"
#include "core/setting.h"
#include "engine/app/application.h"
#include "engine/assets/text_asset.h"
#include "engine/base/debug.h"
#include "engine/bundle/container.h"
#include "engine/scene/world.h"
#include "engine/web/web_poll.h"
#include "update/content_server.h"

namespace {

namespace fs = std::filesystem;

// Serves a temporary folder with one scrambled bundle and one text file over a loopback server.
// The package and data folders start empty, so content has to come from the server or be put in
// place by the test. The bundle's bytes are kept in both plain and scrambled form for comparison.
class BundlesWebTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device rd;
        base = fs::temp_directory_path() / ("mrv_bundles_web_" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(base / "server" / "v1");
        fs::create_directories(base / "pkg");
        fs::create_directories(base / "data");
        engine::Application::SetStreamingAssetsPath((base / "pkg").string());
        engine::Application::SetPersistentDataPath((base / "data").string());
        world = std::make_unique<engine::World>();
        // Background polling runs at the start of each Step, on the thread that drives the frames.
        world->AddFrameHook(engine::FramePhase::FrameStart, [] { engine::BackgroundPoll::PollAll(); });
        listener = engine::Debug::AddLogListener(
            [this](const std::string& c, const std::string&, engine::LogType) { log.push_back(c); });

        engine::ContainerWriter w;
        w.Add(engine::AssetType::TextAsset, "Assets/AssetsPackage/Web/w.bytes", {'w', 'e', 'b'});
        std::string error;
        ASSERT_TRUE(w.Build(plainBundle, error)) << error;
        // Scrambling works in place, so it gets a copy and `plainBundle` keeps the bytes as built.
        std::vector<uint8_t> scrambled = plainBundle;
        mrv::ScrambleBundleBytes(scrambled);
        served = std::string(scrambled.begin(), scrambled.end());
        // Each temporary stream closes at the end of its statement, so both files are complete
        // before the server starts.
        std::ofstream(base / "server" / "v1" / "w.assetbundle", std::ios::binary) << served;
        std::ofstream(base / "server" / "v1" / "note.txt", std::ios::binary) << "hello";
        ASSERT_TRUE(server.Start((base / "server").string()));
        // Taken after Start. The address ends in a slash, since the tests append paths such as
        // "v1/none.txt" directly.
        Setting::SERVER_RESOURCE_ADDR = server.baseUrl();
    }
    void TearDown() override {
        // The address is static and outlives the fixture, so it is cleared before the server it
        // points to stops. The server in turn stops before its folder is deleted.
        Setting::SERVER_RESOURCE_ADDR = "";
        server.Stop();
        engine::Debug::RemoveLogListener(listener);
        world.reset();
        std::error_code ec;
        fs::remove_all(base, ec);
    }
    AssetBundleManager& mgr() { return *AssetBundleManager::Instance(); }
    // Frames until `done`; the wait is for the server thread, so it is bounded by a generous wall clock.
    bool RunUntil(const std::function<bool()>& done) {
        auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < guard) {
            world->Step();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return false;
    }

    fs::path base;
    std::unique_ptr<engine::World> world;
    mrv::ContentServer server;
    std::vector<uint8_t> plainBundle;
    // The scrambled bytes exactly as they lie on the server; `plainBundle` is the same bundle
    // before scrambling.
    std::string served;
    std::vector<std::string> log;
    uint64_t listener = 0;
};

TEST_F(BundlesWebTest, QueuedDownloadsGiveBytesTextUnscrambledBundleAndErrors) {
    auto bundle = mgr().DownloadAssetBundleAsync("v1/w.assetbundle", std::string());
    auto text = mgr().DownloadAssetFileAsync("v1/note.txt", std::string());
    // This call takes a complete address, while the two above take a path that is joined to
    // SERVER_RESOURCE_ADDR.
    auto missing = mgr().DownloadWebResourceAsync(server.baseUrl() + "v1/none.txt");
    ASSERT_TRUE(bundle && text && missing);
    EXPECT_EQ(bundle->url, server.baseUrl() + "v1/w.assetbundle");
    // The table is keyed by the relative path that was passed in, not by the full url.
    EXPECT_TRUE(mgr().webRequesting.contains("v1/w.assetbundle"));
    ASSERT_TRUE(RunUntil([&] { return bundle->IsDone() && text->IsDone() && missing->IsDone(); }));
    EXPECT_FALSE(mgr().webRequesting.contains("v1/w.assetbundle"));  // the caller owns it now

    EXPECT_FALSE(bundle->error().has_value());
    EXPECT_EQ(std::string(bundle->bytes().begin(), bundle->bytes().end()), served);
    // Despite its name, EncryptBytes gives the unscrambled bundle, while bytes() gives the data as
    // it came over the wire.
    EXPECT_EQ(bundle->EncryptBytes(), plainBundle);
    EXPECT_EQ(bundle->Progress(), 1.0f);
    auto ab = bundle->assetbundle();
    ASSERT_TRUE(static_cast<bool>(ab));
    // The asset is looked up by the full path it was given when added to the container.
    EXPECT_EQ(ab->LoadAsset("Assets/AssetsPackage/Web/w.bytes").As<engine::TextAsset>()->text(), "web");
    ab->Unload(true);

    EXPECT_EQ(text->text(), "hello");
    ASSERT_TRUE(missing->error().has_value());  // an HTTP error status is an error
    EXPECT_FALSE(static_cast<bool>(missing->assetbundle()));
    // The manager has let go of the finished requesters, so the test disposes each one and then
    // hands it back for reuse.
    for (auto& r : {bundle, text, missing}) {
        r->Dispose();
        ResourceWebRequester::Recycle(r);
    }
}

// A requester made this way never enters the manager's queue, so the caller has to start it and
// call Update until it is done. The same object is used for a good download and then for one that
// breaks off.
TEST_F(BundlesWebTest, CallerDrivenDownloadWritesTheFileAndAFailedOneLeavesNothing) {
    auto r = mgr().NewDownloadAssetBundleAsync("v1/w.assetbundle", std::string());
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(mgr().webRequesterQueue.empty());
    const std::string target = AssetBundleUtility::GetPersistentDataPath("w.assetbundle");
    // SetUp creates only the data folder itself, so the target's parent is made here before the
    // download writes to it.
    fs::create_directories(fs::path(target).parent_path());
    r->Start(target);
    EXPECT_FALSE(r->IsDone());
    ASSERT_TRUE(RunUntil([&] {
        r->Update();
        return r->IsDone();
    }));
    EXPECT_FALSE(r->error().has_value());
    std::ifstream in(target, std::ios::binary);
    std::string onDisk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file holds the bytes as served, still scrambled; nothing is decoded on the way to disk.
    EXPECT_EQ(onDisk, served);
    // Disposed but not recycled, because the same requester is started again below. Recycle comes
    // only after its last use.
    r->Dispose();

    // The fault is keyed by the request path with its leading slash, unlike the relative path
    // given to the manager. The connection breaks within the body, so the failure comes after the
    // response has begun.
    server.SetFault("/v1/w.assetbundle", mrv::ContentServer::Fault::DropMidBody);
    const std::string second = AssetBundleUtility::GetPersistentDataPath("w2.assetbundle");
    r->Start(second);
    ASSERT_TRUE(RunUntil([&] {
        r->Update();
        return r->IsDone();
    }));
    EXPECT_TRUE(r->error().has_value());
    // A download cut short must not leave a partial file that could later pass for a complete one.
    EXPECT_FALSE(fs::exists(second));
    r->Dispose();
    ResourceWebRequester::Recycle(r);
}

TEST_F(BundlesWebTest, BundleFileOverHttpThroughTheLoaderQueue) {
    // A bundle requested by the manager from an address (the download root holds nothing).
    auto r = mgr().DownloadAssetBundleAsync("v1/w.assetbundle", std::string());
    ASSERT_TRUE(RunUntil([&] { return r->IsDone(); }));
    // The file has to be stored under the converted name, while the load below asks for the plain
    // "web.assetbundle".
    const std::string name = AssetBundleUtility::ConvertAssetBundleMd5Name("web.assetbundle");
    fs::create_directories(AssetBundleUtility::GetPersistentDataPath());
    // Writes the downloaded bytes unchanged, still scrambled, and closes the file before the load
    // begins.
    std::ofstream(AssetBundleUtility::GetPersistentDataPath(name), std::ios::binary)
        << std::string(r->bytes().begin(), r->bytes().end());
    r->Dispose();
    ResourceWebRequester::Recycle(r);
    auto loader = mgr().LoadAssetBundleAsync("web.assetbundle", true);
    ASSERT_TRUE(RunUntil([&] { return loader->IsDone(); }));
    ASSERT_TRUE(static_cast<bool>(loader->assetbundle));
    // Finding the asset shows that the load undid the scrambling, since the file on disk was never
    // decoded.
    EXPECT_TRUE(loader->assetbundle->Contains("Assets/AssetsPackage/Web/w.bytes"));
    loader->Dispose();
}

}  // namespace
