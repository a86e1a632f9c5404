/*
 * Runs the loaders against real bundle files and steps frames by hand until each one is done. The
 * tests follow an asset from its request through the bundle load and the asset read into the
 * manager's cache, and watch the reference counts that keep a bundle in use meanwhile. Other tests
 * drive the pooled web requester and the map asset loader directly, calling their Update
 * themselves. Content has to be written before Boot, which reads the catalogues from the package
 * root.
 */
#include <gtest/gtest.h>

#include <utility>

#include "assetbundles/asset_loading_async_loader.h"
#include "assetbundles/bundle_scramble.h"
#include "assetbundles/map_assets_async.h"
#include "manager_fixture.h"

using mrv::test::kA;
using mrv::test::kB;
using mrv::test::ManagerTest;
using mrv::test::TextOf;
using mrv::test::TwoBundles;

TEST_F(ManagerTest, AssetLoaderLoadsBundleThenAssetAndCallsBackOnce) {
    mrv::test::WriteContent(*roots, "testpkg", TwoBundles());
    Boot();
    int calls = 0;
    std::string got;
    auto loader = mgr().LoadAssetAsyncWithCallBack("UI/Login/b.bytes", "TextAsset",
                                                   [&](const engine::Ref<engine::Object>& a) {
                                                       ++calls;
                                                       got = TextOf(a);
                                                   });
    ASSERT_NE(loader, nullptr);
    ASSERT_TRUE(RunUntil([&] { return loader->IsDone(); }));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(got, "text of b");
    EXPECT_EQ(TextOf(mgr().GetAssetCache("UI/Login/b.bytes")), "text of b");
    // The test asked only for an asset of B. A is loaded because B depends on it.
    EXPECT_TRUE(mgr().IsAssetBundleLoaded(Md5(kA)));
    // The finished load has let go of B although the loader is not disposed yet.
    EXPECT_EQ(mgr().GetReferenceCount(Md5(kB)), 0);
    loader->Dispose();

    // From the cache: done and called back before it is returned.
    calls = 0;
    auto cached = mgr().LoadAssetAsyncWithCallBack("UI/Login/b.bytes", "",
                                                   [&](const engine::Ref<engine::Object>&) { ++calls; });
    EXPECT_TRUE(cached->IsDone());
    EXPECT_EQ(calls, 1);
    cached->Dispose();

    // Unknown path: none, nothing queued.
    EXPECT_EQ(mgr().LoadAssetAsync("UI/none.bytes"), nullptr);
}

TEST_F(ManagerTest, AssetFromLoadedBundleHoldsTheCountUntilTheFrameAfterTheRead) {
    mrv::test::WriteContent(*roots, "testpkg", TwoBundles());
    Boot();
    // B is loaded beforehand and its loader disposed, so the count of 1 seen below can come only
    // from the asset loader, and the asset request exists as soon as the call returns.
    auto bl = mgr().LoadAssetBundleAsync(kB, true);
    ASSERT_TRUE(RunUntil([&] { return bl->IsDone(); }));
    bl->Dispose();
    auto loader = mgr().LoadAssetAsync("UI/Login/c.bytes");
    EXPECT_EQ(mgr().GetReferenceCount(Md5(kB)), 1);
    auto* al = static_cast<AssetAsyncLoader*>(loader.get());
    ASSERT_NE(al->assetBundleRequest, nullptr);
    // Held while the read runs; released in the frame in which the loader sees the read finished.
    int frames = 0;
    while (!loader->IsDone()) {
        // Checked before each step, so the frame that ends the loop is also the only one that may
        // drop the count to 0.
        ASSERT_EQ(mgr().GetReferenceCount(Md5(kB)), 1) << frames;
        Frame();
        // Stops a read that never finishes from hanging the test.
        ASSERT_LT(++frames, 2000);
    }
    EXPECT_GE(frames, 1);
    EXPECT_EQ(mgr().GetReferenceCount(Md5(kB)), 0);
    EXPECT_EQ(TextOf(loader->asset), "text of c");
    loader->Dispose();
}

TEST_F(ManagerTest, AssetLoaderOfAFailedBundleCallsBackWithNone) {
    mrv::test::WriteContent(*roots, "testpkg", TwoBundles());
    Boot();
    // Removed after Boot, so the catalogues still list A and the load gets as far as looking for
    // the file.
    std::filesystem::remove(roots->package + "/" + Md5(kA));
    // A null asset alone would not show that the callback ran, as got starts out null too.
    bool called = false;
    engine::Ref<engine::Object> got;
    auto loader = mgr().LoadAssetAsyncWithCallBack("Common/a.bytes", "", [&](engine::Ref<engine::Object> a) {
        called = true;
        got = std::move(a);
    });
    ASSERT_TRUE(RunUntil([&] { return loader->IsDone(); }));
    EXPECT_TRUE(called);
    EXPECT_FALSE(static_cast<bool>(got));
    EXPECT_TRUE(Logged("找不到:" + Md5(kA)));
    EXPECT_EQ(mgr().GetReferenceCount(Md5(kA)), 0);
    loader->Dispose();
}

TEST_F(ManagerTest, AssetMissingFromItsBundleIsStoredAsNone) {
    mrv::test::WriteContent(*roots, "testpkg", TwoBundles());
    Boot();
    // Map a path to A that A does not hold.
    mgr().assetsPathMapping->Initialize("x.assetbundle,y.bytes\n" + Md5(kA) + ",Common/ghost.bytes\n");
    bool called = false;
    auto loader =
        mgr().LoadAssetAsyncWithCallBack("Common/ghost.bytes", "", [&](const engine::Ref<engine::Object>& a) {
            called = true;
            EXPECT_FALSE(static_cast<bool>(a));
        });
    ASSERT_TRUE(RunUntil([&] { return loader->IsDone(); }));
    EXPECT_TRUE(called);
    // The failed lookup leaves a null entry under the path. The key is therefore present while
    // IsAssetLoaded still answers false.
    EXPECT_TRUE(mgr().assetsCaching.contains("Common/ghost.bytes"));
    EXPECT_FALSE(mgr().IsAssetLoaded("Common/ghost.bytes"));
    loader->Dispose();
}

TEST_F(ManagerTest, LoaderDisposedInsideItsCallbackIsSafe) {
    mrv::test::WriteContent(*roots, "testpkg", TwoBundles());
    Boot();
    // Declared before the call and captured by reference, because the callback needs the loader
    // that the call has yet to return. This works only since the asset is not cached: a cached one
    // calls back before the return, when self is still null.
    std::shared_ptr<BaseAssetAsyncLoader> self;
    int calls = 0;
    self = mgr().LoadAssetAsyncWithCallBack("Common/a.bytes", "", [&](const engine::Ref<engine::Object>&) {
        ++calls;
        self->Dispose();
    });
    // Waits for the callback and not for IsDone, as the loader is already disposed by the time the
    // callback ends.
    ASSERT_TRUE(RunUntil([&] { return calls == 1; }));
    // Two more frames give a second callback the chance to show up, and let the manager drop the
    // loader from its list.
    Frame();
    Frame();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(mgr().prosessingAssetAsyncLoader.empty());
}

TEST_F(ManagerTest, AddAssetbundleAssetsCacheLoadsEveryMappedAsset) {
    mrv::test::WriteContent(*roots, "testpkg", TwoBundles());
    Boot();
    mgr().AddAssetbundleAssetsCache(Md5(kB));  // not loaded: nothing
    EXPECT_FALSE(mgr().IsAssetLoaded("UI/Login/b.bytes"));
    auto bl = mgr().LoadAssetBundleAsync(kB, true);
    ASSERT_TRUE(RunUntil([&] { return bl->IsDone(); }));
    bl->Dispose();
    // No frame runs between this call and the checks, so both assets must be in the cache when it
    // returns.
    mgr().AddAssetbundleAssetsCache(Md5(kB));
    EXPECT_EQ(TextOf(mgr().GetAssetCache("UI/Login/b.bytes")), "text of b");
    EXPECT_EQ(TextOf(mgr().GetAssetCache("UI/Login/c.bytes")), "text of c");
    mgr().RemoveAsset("UI/Login/b.bytes");
    EXPECT_FALSE(mgr().IsAssetLoaded("UI/Login/b.bytes"));
    mgr().ClearAssetsCache();
    EXPECT_TRUE(mgr().assetsCaching.empty());
}

// There is no Boot here: the requester is taken from its pool and works on the file URL alone,
// without the manager's queue.
TEST_F(ManagerTest, WebRequesterPoolKeepsProgressFieldsAndUnscramblesBundles) {
    mrv::test::WriteContent(*roots, "testpkg", TwoBundles());
    auto r = ResourceWebRequester::Get();
    r->Init(Md5(kA), AssetBundleUtility::GetAssetBundleFileUrl(Md5(kA)), true);
    r->Start();
    ASSERT_TRUE(RunUntil([&] {
        r->Update();
        return r->IsDone();
    }));
    EXPECT_FALSE(r->error().has_value());
    EXPECT_TRUE(static_cast<bool>(r->assetbundle()));
    std::vector<uint8_t> raw = r->bytes();
    // The file was written scrambled, so the bytes after unscrambling must differ from those that
    // were read.
    EXPECT_NE(raw, r->EncryptBytes());
    // Values set only to be recognised after the round trip through the pool.
    r->dprogress = 0.5f;
    r->timeout = 7;
    r->Dispose();
    // First in, first out: the objects already pooled come back before this one.
    std::size_t ahead = mrv::OperationPool<ResourceWebRequester>::PoolCount();
    ResourceWebRequester::Recycle(r);
    std::vector<std::shared_ptr<ResourceWebRequester>> before;
    // Takes out the objects queued ahead of r. With 2 of them, the third Get returns r. They are
    // kept in a list and recycled only afterwards, or they would join the queue again.
    for (std::size_t i = 0; i < ahead; ++i) before.push_back(ResourceWebRequester::Get());
    auto again = ResourceWebRequester::Get();
    for (auto& o : before) ResourceWebRequester::Recycle(o);
    EXPECT_EQ(again, r);
    // Recycling resets the request and its done state, while dprogress and timeout keep what the
    // last user set. Whoever takes a requester from the pool cannot count on default values in
    // those two.
    EXPECT_FALSE(again->IsDone());
    EXPECT_EQ(again->www, nullptr);
    EXPECT_EQ(again->dprogress, 0.5f);
    EXPECT_EQ(again->timeout, 7.0f);
    EXPECT_EQ(again->Progress(), 0.0f);
    again->Dispose();
    ResourceWebRequester::Recycle(again);
}

TEST_F(ManagerTest, ShortFilesPassTheUnscramblerUnchanged) {
    std::vector<uint8_t> b(20);
    // Every byte has a different value, so a swap would be noticed as well as a changed bit.
    for (int i = 0; i < 20; ++i) b[i] = static_cast<uint8_t>(i);
    auto copy = b;
    mrv::UnscrambleBundleBytes(b);
    EXPECT_EQ(b, copy);
}

TEST_F(ManagerTest, MapAssetsAsyncStoresByFileNameAndSkipsSprites) {
    mrv::test::WriteContent(*roots, "testpkg", TwoBundles());
    Boot();
    auto bl = mgr().LoadAssetBundleAsync(kB, true);
    ASSERT_TRUE(RunUntil([&] { return bl->IsDone(); }));
    auto m = MapAssetsAsync::Get();
    // Init takes the bundle from the loader, so it has to come before the loader's Dispose.
    m->Init(Md5(kB), bl->assetbundle);
    bl->Dispose();
    ASSERT_TRUE(RunUntil([&] {
        m->Update();
        return m->IsDone();
    }));
    EXPECT_EQ(TextOf(mgr().GetAssetCache("UI/Login/b.bytes")), "text of b");
    EXPECT_TRUE(Logged("加载耗时:" + Md5(kB)));
    m->Dispose();
}

TEST(MapAssetsAsyncPrefix, PrefixPathOfBundleNames) {
    auto m = MapAssetsAsync::Get();
    // The part after the last dot is dropped, and each part before it gets a capital and a slash:
    // map, a1, b2 become Map/A1/B2/.
    m->assetbundleName = "map.a1.b2.x";
    EXPECT_EQ(m->GetPrefixPath(), "Map/A1/B2/");
    m->assetbundleName = "mm.x";
    // No prefix is reported as an empty optional, which callers must tell apart from an empty
    // string.
    EXPECT_FALSE(m->GetPrefixPath().has_value());
    m->Dispose();
}
