/*
 * Drives the asset bundle manager frame by frame against small bundles on disk and checks its
 * catalogues, queues, reference counts and unloading. Content is written before Boot, because the
 * catalogues are read at start. A load raises the counts and puts one requester in
 * webRequesterQueue for each bundle still to be fetched. Frames then move requesters into
 * prosessingWebRequester, and loaders finish once the bundles they wait for have loaded or failed.
 * Bundles are tracked under their MD5 file names, so checks usually wrap the logical name in Md5.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "assetbundles/asset_bundle_manager.h"
#include "assetbundles/bundle_scramble.h"
#include "core/coroutine_system.h"
#include "core/setting.h"
#include "engine/frame/time.h"
#include "manager_fixture.h"

using mrv::test::BundleSpec;
using mrv::test::kA;
using mrv::test::kB;
using mrv::test::ManagerTest;
using mrv::test::TwoBundles;

// The catalogues are the manifest (dependencies), the assets map (asset path to bundle) and the
// resource map (local_res_map). Each gets at least one lookup here, so a catalogue that silently
// fails to load is noticed.
TEST_F(ManagerTest, InitializeReadsTheThreeCatalogues) {
    mrv::test::WriteContent(*roots, "testpkg", TwoBundles());
    Boot();
    ASSERT_NE(mgr().curManifest(), nullptr);
    EXPECT_GE(mgr().curManifest()->Length(), 2);
    // Both the key and the result are MD5 file names; the manifest is not asked by logical name.
    EXPECT_EQ(mgr().curManifest()->GetAllDependencies(Md5(kB)), std::vector<std::string>{Md5(kA)});
    EXPECT_EQ(mgr().getAbName("UI/Login/b.bytes"), Md5(kB));
    // The two lookups report an unknown path differently: getAbName gives an empty string,
    // GetAssetBundleName an empty optional. Callers of one cannot reuse the check of the other.
    EXPECT_EQ(mgr().getAbName("missing"), "");
    EXPECT_FALSE(mgr().GetAssetBundleName("missing").has_value());
    EXPECT_TRUE(mgr().local_res_map.ContainsKey(Md5(kA)));
    EXPECT_FALSE(mgr().IsProsessRunning());
}

// Each catalogue fails with its own log line. The manifest object still exists with length 0, so
// code that reads it needs no null check after a failed start.
TEST_F(ManagerTest, InitializeWithoutCataloguesLogsAndStaysUsable) {
    Boot("nosuchpkg");
    EXPECT_TRUE(Logged("Manifest LoadFromAssetbundle assetbundle null!"));
    EXPECT_TRUE(Logged("assets map bundle"));
    EXPECT_TRUE(Logged("res_map.txt"));
    EXPECT_EQ(mgr().curManifest()->Length(), 0);
    EXPECT_EQ(mgr().local_res_map.Count(), 0u);
    // With an empty assets map the path leads to no bundle, so the caller gets null at once rather
    // than a loader to wait on.
    EXPECT_EQ(mgr().LoadAssetAsync("anything"), nullptr);
}

// Loads B in three states: nothing loaded, both bundles loaded, and only its dependency A loaded.
TEST_F(ManagerTest, LoadsBundleAfterItsDependencyAndCountsReturnToZero) {
    mrv::test::WriteContent(*roots, "testpkg", TwoBundles());
    Boot();
    auto loader = mgr().LoadAssetBundleAsync(kB, true);
    ASSERT_NE(loader, nullptr);
    // Counts rise in the call itself, before any frame has run, and the dependency is counted as
    // well as the bundle asked for.
    EXPECT_EQ(mgr().GetReferenceCount(Md5(kA)), 1);
    EXPECT_EQ(mgr().GetReferenceCount(Md5(kB)), 1);
    // The dependency was queued first.
    ASSERT_EQ(mgr().webRequesterQueue.size(), 2u);
    EXPECT_EQ(mgr().webRequesterQueue.front()->assetbundleName, Md5(kA));
    ASSERT_TRUE(RunUntil([&] { return loader->IsDone(); }));
    EXPECT_TRUE(static_cast<bool>(loader->assetbundle));
    EXPECT_TRUE(mgr().IsAssetBundleLoaded(Md5(kA)));
    // Both counts went 0, 1, 0. They fall when the load is done, before Dispose, so a finished
    // loader that is still held does not block unloading.
    EXPECT_EQ(mgr().GetReferenceCount(Md5(kA)), 0);
    EXPECT_EQ(mgr().GetReferenceCount(Md5(kB)), 0);
    loader->Dispose();

    // Both loaded: a second load fetches nothing and is done in its first update.
    auto again = mgr().LoadAssetBundleAsync(kB, true);
    EXPECT_TRUE(mgr().webRequesterQueue.empty());
    // One frame is needed even with nothing to fetch, because the loader only notices that it is
    // done when it is updated.
    Frame();
    EXPECT_TRUE(again->IsDone());
    again->Dispose();

    // B's dependency A already loaded, B not: only B is queued.
    mgr().SetAssetBundleResident(kA, true);
    // A had to be made resident first: unloading B also unloads dependencies that nothing holds,
    // and then both would be queued again below.
    ASSERT_TRUE(mgr().UnloadAssetBundle(Md5(kB)));
    EXPECT_TRUE(mgr().IsAssetBundleLoaded(Md5(kA)));  // the cascade keeps the resident A
    auto third = mgr().LoadAssetBundleAsync(kB, true);
    ASSERT_EQ(mgr().webRequesterQueue.size(), 1u);
    EXPECT_EQ(mgr().webRequesterQueue.front()->assetbundleName, Md5(kB));
    auto* l = static_cast<AssetBundleAsyncLoader*>(third.get());
    // Names already loaded are left out of the waiting list, so A is absent although B depends on
    // it.
    EXPECT_EQ(l->waitingList, std::vector<std::string>{Md5(kB)});
    ASSERT_TRUE(RunUntil([&] { return third->IsDone(); }));
    third->Dispose();
}

// A second load of a bundle still being fetched joins the running fetch instead of queueing
// another.
TEST_F(ManagerTest, TwoLoadersOfOneBundleShareOneFetch) {
    mrv::test::WriteContent(*roots, "testpkg", TwoBundles());
    Boot();
    auto a = mgr().LoadAssetBundleAsync(kA, true);
    auto b = mgr().LoadAssetBundleAsync(kA, true);
    EXPECT_EQ(mgr().webRequesterQueue.size(), 1u);
    // False means that nothing new was queued, because the name is already requested.
    EXPECT_FALSE(mgr().CreateAssetBundleAsync(Md5(kA)));
    ASSERT_TRUE(RunUntil([&] { return a->IsDone() && b->IsDone(); }));
    // Both loaders hand out the same bundle object, not two copies.
    EXPECT_EQ(a->assetbundle, b->assetbundle);
    a->Dispose();
    b->Dispose();
}

// The four bundles have no dependencies, so only the limit on running fetches decides when each
// one starts.
TEST_F(ManagerTest, AtMostThreeFilesAreFetchedAtOnce) {
    std::vector<BundleSpec> four;
    for (int i = 0; i < 4; ++i)
        four.push_back(
            {"b" + std::to_string(i) + ".assetbundle", {{"B/" + std::to_string(i) + ".bytes", "x"}}, {}});
    mrv::test::WriteContent(*roots, "testpkg", four);
    Boot();
    // This call queues a fetch without any loader, so requesters can be counted with no waiting
    // list involved.
    for (const auto& s : four) EXPECT_TRUE(mgr().CreateAssetBundleAsync(Md5(s.logicalName)));
    // The first frame fills the free places: 4 queued become 3 running and 1 waiting.
    Frame();
    EXPECT_EQ(mgr().prosessingWebRequester.size(), 3u);
    EXPECT_EQ(mgr().webRequesterQueue.size(), 1u);
    // The fourth starts in the frame in which one of the three is found done, not before.
    auto first = mgr().prosessingWebRequester;
    auto fourth = mgr().webRequesterQueue.front();
    // The bound turns a fetch that never ends into a test failure instead of an endless loop.
    for (int frames = 0; !mgr().webRequesterQueue.empty(); ++frames) {
        ASSERT_LT(frames, 100000);
        Frame();
        ASSERT_LE(mgr().prosessingWebRequester.size(), 3u);
        if (!mgr().webRequesterQueue.empty()) continue;
        // This is the frame in which the queue ran empty. It counts how many of the first three
        // have left the running list; at least one must be gone, since 3 - 1 + 1 keeps the total
        // at 3.
        std::size_t left = 0;
        for (const auto& r : first)
            if (std::find(mgr().prosessingWebRequester.begin(), mgr().prosessingWebRequester.end(), r) ==
                mgr().prosessingWebRequester.end())
                ++left;
        EXPECT_GE(left, 1u);
        EXPECT_NE(std::find(mgr().prosessingWebRequester.begin(), mgr().prosessingWebRequester.end(), fourth),
                  mgr().prosessingWebRequester.end());
    }
    EXPECT_TRUE(mgr().webRequesterQueue.empty());
    // Both conditions matter: no work may be running, and webRequesting must have let go of every
    // name.
    ASSERT_TRUE(RunUntil([&] { return !mgr().IsProsessRunning() && mgr().webRequesting.empty(); }));
    for (const auto& s : four) EXPECT_TRUE(mgr().IsAssetBundleLoaded(Md5(s.logicalName)));
}

// The blocks build on each other's state, so their order matters: busy, resident, negative count,
// then the sweep over unused bundles.
TEST_F(ManagerTest, UnloadRules) {
    mrv::test::WriteContent(*roots, "testpkg", TwoBundles());
    Boot();
    auto l = mgr().LoadAssetBundleAsync(kB, true);
    ASSERT_TRUE(RunUntil([&] { return l->IsDone(); }));
    l->Dispose();
    const std::string a = Md5(kA), b = Md5(kB);

    // Busy: nothing unloads, not even the dependencies.
    mgr().IncreaseReferenceCount(b);
    EXPECT_FALSE(mgr().UnloadAssetBundle(b));
    EXPECT_TRUE(mgr().IsAssetBundleLoaded(a));
    EXPECT_TRUE(mgr().IsAssetBundleLoaded(b));
    // Back to zero, so that the refusal in the next block can come only from the resident flag.
    mgr().DecreaseReferenceCount(b);

    // Resident: kept unless told; TryUnload unloads it.
    mgr().SetAssetBundleResident(kB, true);
    EXPECT_TRUE(mgr().IsAssetBundleResident(b));
    // SetAssetBundleResident takes the logical name and stores the MD5 name, while the query uses
    // its argument as given. Asking with the logical name therefore finds nothing.
    EXPECT_FALSE(mgr().IsAssetBundleResident(kB));
    EXPECT_FALSE(mgr().UnloadAssetBundle(b, false));
    EXPECT_TRUE(mgr().IsAssetBundleLoaded(b));
    EXPECT_TRUE(mgr().TryUnloadAssetBundle(b));
    EXPECT_FALSE(mgr().IsAssetBundleLoaded(b));
    EXPECT_FALSE(mgr().IsAssetBundleLoaded(a));  // the cascade took the dependency
    EXPECT_FALSE(mgr().UnloadAssetBundle(b));    // not loaded any more

    // Negative counts count as zero.
    mgr().DecreaseReferenceCount("x");
    // A name never counted before starts at 0 and is stored as -1; it is not clamped on the way
    // down.
    EXPECT_EQ(mgr().GetReferenceCount("x"), -1);

    // UnloadUnusedAssetBundles repeats while something unloaded; residents stay unless told.
    auto l2 = mgr().LoadAssetBundleAsync(kB, true);
    ASSERT_TRUE(RunUntil([&] { return l2->IsDone(); }));
    l2->Dispose();
    mgr().SetAssetBundleResident(kA, true);
    mgr().SetAssetBundleResident(kB, false);
    // The first argument tells whether residents go too. With false, B is unloaded and the
    // resident A survives the cascade; with true, the next call takes A.
    mgr().UnloadUnusedAssetBundles(false, false);
    EXPECT_FALSE(mgr().IsAssetBundleLoaded(b));
    EXPECT_TRUE(mgr().IsAssetBundleLoaded(a));
    mgr().UnloadUnusedAssetBundles(true, false);
    EXPECT_FALSE(mgr().IsAssetBundleLoaded(a));
}

// Conversion to the MD5 name needs both the .assetbundle suffix and a true flag. The first name
// lacks the suffix, the second passes false, so both stay as written.
TEST_F(ManagerTest, NameConversionOnlyForBundleSuffix) {
    auto l = mgr().LoadAssetBundleAsync("plainname", true);
    EXPECT_EQ(l->assetbundleName, "plainname");
    auto m = mgr().LoadAssetBundleAsync("x.assetbundle", false);
    EXPECT_EQ(m->assetbundleName, "x.assetbundle");
    ASSERT_TRUE(RunUntil([&] { return l->IsDone() && m->IsDone(); }));
    l->Dispose();
    m->Dispose();
}

// A loader must complete with a null bundle on any bad file, or code waiting for it would hang.
// Missing and empty files give one log line; files with bytes that cannot be opened give the one
// starting with Ex.
TEST_F(ManagerTest, MissingAndBrokenBundleFilesAreLoggedAndLoadersComplete) {
    mrv::test::WriteContent(*roots, "testpkg", TwoBundles());
    Boot();
    std::vector<uint8_t> bundle = mrv::test::MakeTextBundle({{"Assets/AssetsPackage/G/x.bytes", "payload"}});
    struct Case {
        std::string name;
        std::vector<uint8_t> bytes;
        bool write;
        const char* line;
    };
    std::vector<uint8_t> truncated(bundle.begin(), bundle.begin() + static_cast<long>(bundle.size() / 2));
    std::vector<uint8_t> plain = bundle;  // stored without scrambling
    std::vector<uint8_t> garbage(4096, 0xAB);
    std::vector<uint8_t> tiny{1, 2, 3};
    std::vector<Case> cases{
        {"missing.assetbundle", {}, false, "找不到:missing.assetbundle"},
        {"empty.assetbundle", {}, true, "找不到:empty.assetbundle"},
        {"trunc.assetbundle", truncated, true, "Ex找不到:trunc.assetbundle"},
        {"plain.assetbundle", plain, true, "Ex找不到:plain.assetbundle"},
        {"garbage.assetbundle", garbage, true, "Ex找不到:garbage.assetbundle"},
        {"tiny.assetbundle", tiny, true, "Ex找不到:tiny.assetbundle"},
    };
    for (auto& c : cases) {
        if (!c.write) continue;
        // Loading unscrambles what it reads, so scrambling here makes the damaged bytes arrive as
        // built. The plain case skips this: its valid bundle is spoiled by the unscrambling
        // itself.
        if (c.name != "plain.assetbundle") mrv::ScrambleBundleBytes(c.bytes);
        roots->WritePackage(c.name, std::string(c.bytes.begin(), c.bytes.end()));
    }
    for (const auto& c : cases) {
        // The flag is false because the files were written under these literal names, not under
        // MD5 names.
        auto loader = mgr().LoadAssetBundleAsync(c.name, false);
        ASSERT_TRUE(RunUntil([&] { return loader->IsDone(); })) << c.name;
        EXPECT_FALSE(static_cast<bool>(loader->assetbundle)) << c.name;
        EXPECT_TRUE(Logged(c.line)) << c.line;
        // A failed fetch must also release its name and count. A name left in webRequesting would
        // make the later request after the loop return false.
        EXPECT_FALSE(mgr().webRequesting.contains(c.name));
        EXPECT_EQ(mgr().GetReferenceCount(c.name), 0);
        loader->Dispose();
    }
    // A later load queues the file again.
    EXPECT_TRUE(mgr().CreateAssetBundleAsync("missing.assetbundle"));
}

// Covers the refusal without a configured server, and how each form of the url argument is turned
// into an address.
TEST_F(ManagerTest, DownloadsNeedTheServerAddress) {
    Setting::SERVER_RESOURCE_ADDR = "";
    // Even an explicit base url is refused while the server address is empty.
    EXPECT_EQ(mgr().DownloadAssetFileAsync("a.txt", std::string("http://x/")), nullptr);
    EXPECT_EQ(mgr().NewDownloadAssetBundleAsync("a.txt", std::string()), nullptr);
    EXPECT_TRUE(Logged("You should set download url first!!!"));
    Setting::SERVER_RESOURCE_ADDR = "http://127.0.0.1:1/res/";
    auto r = mgr().NewDownloadAssetFileAsync("a.txt", std::string());
    ASSERT_NE(r, nullptr);
    // An empty url string falls back to the configured server address, with the file name
    // appended.
    EXPECT_EQ(r->url, "http://127.0.0.1:1/res/a.txt");
    EXPECT_TRUE(r->noCache);
    // The NewDownload call leaves the name out of webRequesting, whereas DownloadAssetBundleAsync
    // below registers it until the request is over.
    EXPECT_FALSE(mgr().webRequesting.contains("a.txt"));
    auto q = mgr().DownloadAssetBundleAsync("v1/b.assetbundle", std::string("http://127.0.0.1:1/"));
    EXPECT_EQ(q->url, "http://127.0.0.1:1/v1/b.assetbundle");
    EXPECT_TRUE(mgr().webRequesting.contains("v1/b.assetbundle"));
    auto n = mgr().NewDownloadAssetBundleAsync("file:///nowhere", std::nullopt);
    // With no url value at all, the first argument is taken as the complete address; an empty
    // string, as above, means the server address instead.
    EXPECT_EQ(n->url, "file:///nowhere");
    // The setting is static and would otherwise carry over into later tests.
    Setting::SERVER_RESOURCE_ADDR = "";
    ASSERT_TRUE(RunUntil([&] { return q->IsDone(); }));
    EXPECT_TRUE(q->error().has_value());
    EXPECT_FALSE(mgr().webRequesting.contains("v1/b.assetbundle"));
    q->Dispose();
    r->Dispose();
    n->Dispose();
}

TEST_F(ManagerTest, CleanupGivesUpAfterTenSecondsOfEngineTime) {
    mrv::test::WriteContent(*roots, "testpkg", TwoBundles());
    Boot();
    auto l = mgr().LoadAssetBundleAsync(kA, true);
    ASSERT_TRUE(RunUntil([&] { return l->IsDone(); }));
    l->Dispose();
    // A bundle loader waiting for a name that nobody fetches never finishes.
    auto stuck = AssetBundleAsyncLoader::Get();
    // Registered by hand so that Cleanup sees a loader still at work and has to wait for it.
    mgr().prosessingAssetBundleAsyncLoader.push_back(stuck);
    stuck->Init("never.assetbundle", std::nullopt);
    mgr().SetAssetBundleResident(kA, true);
    float start = engine::Time::time();
    auto handle = CoroutineSystem::Instance()->CreatCoroutine(mgr().Cleanup());
    ASSERT_TRUE(RunUntil([&] { return handle->isDone(); }, 60 * 30));
    // The lower bound shows that Cleanup really waited for the loader, the upper one that it
    // stopped waiting soon after ten seconds.
    EXPECT_GE(engine::Time::time() - start, 10.0f);
    EXPECT_LT(engine::Time::time() - start, 11.0f);
    // Giving up still clears everything: the cache, the resident flags and the counts, including
    // A, which was made resident above.
    EXPECT_TRUE(mgr().assetbundlesCaching.empty());
    EXPECT_TRUE(mgr().assetbundleResident.empty());
    EXPECT_TRUE(mgr().assetbundleRefCount.empty());
    EXPECT_NE(mgr().curManifest(), nullptr);  // catalogues stay
    // The stuck loader can never finish, so it is taken out of the running list by hand.
    mgr().prosessingAssetBundleAsyncLoader.clear();
}
