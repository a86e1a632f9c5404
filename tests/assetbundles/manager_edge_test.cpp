// The manager on content it did not write: the download root over the package root, names that try to
// leave the bundle folders, broken catalogues, a dependency that never arrives; and the manifest queries.
#include <gtest/gtest.h>

#include <filesystem>

#include "assetbundles/bundle_scramble.h"
#include "assetbundles/manifest.h"
#include "core/setting.h"
#include "engine/bundle/hash128.h"
#include "manager_fixture.h"

using mrv::test::kA;
using mrv::test::kB;
using mrv::test::ManagerTest;
using mrv::test::TextOf;
using mrv::test::TwoBundles;

namespace {
// Takes the bytes by value, as scrambling works in place, and returns a string because the root
// writers take file content in that form.
std::string Scrambled(std::vector<uint8_t> b) {
    mrv::ScrambleBundleBytes(b);
    return std::string(b.begin(), b.end());
}
}  // namespace

TEST_F(ManagerTest, BundleInTheDownloadRootWinsOverThePackageCopy) {
    mrv::test::WriteContent(*roots, "testpkg", TwoBundles());
    Boot();
    const std::string updated =
        Scrambled(mrv::test::MakeTextBundle({{"Assets/AssetsPackage/Common/a.bytes", "updated a"}}));
    // Stored under the same MD5 name as the package's copy, so only the order of the roots decides
    // which one is read.
    roots->WriteDownload(Md5(kA), updated);
    // As an update installs it: the installed map lists the new file.
    const std::vector<uint8_t> bytes(updated.begin(), updated.end());
    // The old entry describes the package's file. Left in place, its digest and size would not
    // match the new bytes. The new digest is taken over the scrambled bytes, exactly as they lie
    // on disk.
    mgr().local_res_map.Remove(Md5(kA));
    mgr().local_res_map.Add(DownloadItem(Md5(kA), engine::Hash128::Compute(bytes).ToString(),
                                         static_cast<int32_t>(bytes.size()), 0));
    std::string got;
    auto loader = mgr().LoadAssetAsyncWithCallBack(
        "Common/a.bytes", "", [&](const engine::Ref<engine::Object>& a) { got = TextOf(a); });
    ASSERT_TRUE(RunUntil([&] { return loader->IsDone(); }));
    EXPECT_EQ(got, "updated a");
    loader->Dispose();
}

TEST_F(ManagerTest, NamesLeavingTheBundleFoldersAreRefused) {
    // No content is written for this package, so the names below reach the manager without any
    // catalogue entry behind them.
    Boot("nopkg");
    // A file beside the package root that a crafted name would reach.
    mrv::test::TempRoots::Write(
        roots->streaming + "/secret.assetbundle",
        Scrambled(mrv::test::MakeTextBundle({{"Assets/AssetsPackage/S/s.bytes", "secret"}})));
    // One name climbs directly, one is absolute, one goes down a folder and then up two, which
    // ends one level above the root, and one uses a backslash.
    for (const std::string name :
         {"../secret.assetbundle", "/etc/passwd", "a/../../secret.assetbundle", "..\\x"}) {
        auto loader = mgr().LoadAssetBundleAsync(name, false);
        // The refusal comes before anything is queued. The caller still gets a loader, which
        // finishes with a null bundle, so code that waits for IsDone does not hang.
        EXPECT_TRUE(mgr().webRequesterQueue.empty()) << name;
        ASSERT_TRUE(RunUntil([&] { return loader->IsDone(); })) << name;
        EXPECT_FALSE(static_cast<bool>(loader->assetbundle)) << name;
        loader->Dispose();
        // The direct requests have no such loader to hand out and answer null, so their callers
        // must check the result.
        EXPECT_EQ(mgr().RequestAssetFileAsync(name), nullptr) << name;
        EXPECT_EQ(mgr().RequestAssetBundleAsync(name), nullptr) << name;
    }
    EXPECT_TRUE(Logged("Refused"));
    // An assets map pointing outside: the asset loader answers none.
    mgr().assetsPathMapping->Initialize("../secret.assetbundle,S/s.bytes\n");
    bool called = false;
    // The bad name now comes from the assets map, not from the caller. The callback must still
    // run, with a null asset.
    auto loader =
        mgr().LoadAssetAsyncWithCallBack("S/s.bytes", "", [&](const engine::Ref<engine::Object>& a) {
            called = true;
            EXPECT_FALSE(static_cast<bool>(a));
        });
    ASSERT_TRUE(RunUntil([&] { return loader->IsDone(); }));
    EXPECT_TRUE(called);
    loader->Dispose();
}

TEST_F(ManagerTest, InitializeOnBrokenCataloguesLogsAndLeavesThemEmpty) {
    // Each catalogue is broken in its own way: the manifest is not a bundle at all, the assets map
    // is a sound bundle without the expected asset, and the resource map has a size that is not a
    // number in its second line.
    std::vector<uint8_t> garbage(300, 0x5A);
    roots->WritePackage("testpkg", std::string(garbage.begin(), garbage.end()));
    roots->WritePackage("assetsmap_bytes.assetbundle",
                        Scrambled(mrv::test::MakeTextBundle({{"Assets/AssetsPackage/Other.bytes", "x"}})));
    roots->WritePackage("res_map.txt", "a,d1,10\nb,d2,notanumber\nc,d3,3\n");
    Boot();
    EXPECT_TRUE(Logged("Manifest LoadFromAssetbundle assetbundle null!"));
    EXPECT_TRUE(Logged("holds no Assets/AssetsPackage/AssetsMap.bytes"));
    EXPECT_TRUE(Logged("res_map.txt"));
    EXPECT_EQ(mgr().curManifest()->Length(), 0);
    // Reading stops at the broken line, so the valid line for c after it is not taken either.
    EXPECT_EQ(mgr().local_res_map.Count(), 1u);  // the line before the broken one stays
    // Initialize has to come to its end despite the failures, with no request left open.
    EXPECT_FALSE(mgr().IsProsessRunning());
    EXPECT_TRUE(mgr().webRequesting.empty());
    // Still usable: a bundle by name loads without a manifest.
    roots->WritePackage("loose.assetbundle",
                        Scrambled(mrv::test::MakeTextBundle({{"Assets/AssetsPackage/L/l.bytes", "l"}})));
    auto loader = mgr().LoadAssetBundleAsync("loose.assetbundle", false);
    ASSERT_TRUE(RunUntil([&] { return loader->IsDone(); }));
    EXPECT_TRUE(static_cast<bool>(loader->assetbundle));
    loader->Dispose();
}

TEST_F(ManagerTest, MissingDependencyEndsTheWaitAndIsLogged) {
    mrv::test::WriteContent(*roots, "testpkg", TwoBundles());
    Boot();
    // Removed after Boot, so the manifest still names A as a dependency of B and the loader really
    // waits for it.
    std::filesystem::remove(roots->package + "/" + Md5(kA));
    auto loader = mgr().LoadAssetBundleAsync(kB, true);
    ASSERT_TRUE(RunUntil([&] { return loader->IsDone(); }));
    EXPECT_TRUE(Logged("找不到:" + Md5(kA)));
    EXPECT_TRUE(static_cast<bool>(loader->assetbundle));  // its own file was there
    EXPECT_FALSE(mgr().IsAssetBundleLoaded(Md5(kA)));
    // The failed dependency must not leave a count behind on either bundle, or B would stay in use
    // for good.
    EXPECT_EQ(mgr().GetReferenceCount(Md5(kA)), 0);
    EXPECT_EQ(mgr().GetReferenceCount(Md5(kB)), 0);
    // The failure is recorded for A alone. B counts as loaded although its dependency is absent.
    EXPECT_FALSE(mgr().HasAssetBundleFailed(Md5(kB)));
    EXPECT_TRUE(mgr().HasAssetBundleFailed(Md5(kA)));
    loader->Dispose();
}

TEST_F(ManagerTest, ManifestQueriesAndComparison) {
    // A manifest that was never loaded answers with empty values, so it can be queried without a
    // check first.
    Manifest empty;
    EXPECT_EQ(empty.Length(), 0);
    EXPECT_TRUE(empty.GetAllDependencies("x").empty());
    EXPECT_FALSE(empty.GetAssetBundleHash("x").isValid());
    EXPECT_FALSE(empty.SaveToDiskCahce());

    auto load = [](const engine::ManifestData& d, Manifest& into) {
        into.LoadFromAssetbundle(engine::AssetBundle::LoadFromMemory(mrv::test::MakeManifestBundle(d)));
    };
    engine::ManifestData installed{
        {{"a", engine::Hash128::Parse("000102030405060708090a0b0c0d0e0f"), {}},
         {"b", engine::Hash128::Parse("101112131415161718191a1b1c1d1e1f"), {"a"}}}};
    // The server's list keeps a as it is, changes the hash of b and adds c. A comparison should
    // therefore name b and c but not a.
    engine::ManifestData server = installed;
    server.bundles[1].hash = engine::Hash128::Parse("ffffffffffffffffffffffffffffffff");
    server.bundles.push_back({"c", engine::Hash128::Parse("202122232425262728292a2b2c2d2e2f"), {"b"}});
    Manifest mine, theirs;
    load(installed, mine);
    // The server's manifest not loaded: nothing to fetch, even though this one has bundles.
    EXPECT_TRUE(mine.CompareTo(theirs).empty());
    load(server, theirs);
    EXPECT_EQ(mine.CompareTo(theirs), (std::vector<std::string>{"b", "c"}));
    // Against a manifest without bundles everything on the server is new, so a is listed too.
    EXPECT_EQ(empty.CompareTo(theirs), (std::vector<std::string>{"a", "b", "c"}));
    // Follows the chain from c to b to a, nearest first, while the direct query stops at b.
    EXPECT_EQ(theirs.GetAllDependencies("c"), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(theirs.GetDirectDependencies("c"), std::vector<std::string>{"b"});

    // The name becomes the file name in the download root, and the three saved bytes are its whole
    // content.
    mine.AssetbundleName = "testpkg";
    mine.SaveBytes({1, 2, 3});
    EXPECT_TRUE(mine.SaveToDiskCahce());
    EXPECT_EQ(std::filesystem::file_size(roots->download + "/testpkg"), 3u);

    // An empty bundle reference is logged and does not crash.
    mine.LoadFromAssetbundle({});
    EXPECT_TRUE(Logged("Manifest LoadFromAssetbundle assetbundle null!"));
}
