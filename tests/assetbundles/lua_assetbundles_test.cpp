// The manager, loaders and names as the scripts reach them: a chunk drives a real load through CS.
#include "assetbundles/lua_assetbundles.h"

#include <gtest/gtest.h>

#include "binding/binding.h"
#include "core/lua_core.h"
#include "core/setting.h"
#include "engine_lua/lua_engine.h"
#include "manager_fixture.h"

using mrv::test::BundleSpec;
using mrv::test::ManagerTest;

namespace {

// Puts a Lua environment on top of the manager world, so the frames that RunUntil steps drive both
// the scripts and the C++ manager. Values needed by a later chunk (boot, loader, bundle, req) are
// Lua globals, because a chunk's locals end with it and Flag can only look up globals.
class LuaBundlesTest : public ManagerTest {
  protected:
    void SetUp() override {
        ManagerTest::SetUp();
        // All four registrations fill the registry before Install hands it to the environment; the
        // base SetUp has already made the world by then.
        binding::RegisterCore(registry);
        mrv::RegisterEngine(registry);
        mrv::RegisterCore(registry);
        RegisterAssetbundles(registry);
        env = std::make_unique<binding::LuaEnv>();
        env->Install(registry);
    }
    void TearDown() override {
        // Reverse of SetUp: the environment goes while the world still exists, so nothing a script
        // holds outlives the world.
        env.reset();
        ManagerTest::TearDown();
    }
    // Runs a chunk; a Lua error fails the test with its message.
    bool Run(const std::string& chunk, std::vector<binding::LuaRef>* results = nullptr) {
        try {
            auto r = env->DoString(chunk, "test");
            if (results) *results = std::move(r);
            return true;
        } catch (const std::exception& e) {
            // ADD_FAILURE marks the test failed but does not leave it. Callers wrap Run in
            // ASSERT_TRUE to stop there.
            ADD_FAILURE() << e.what();
            return false;
        }
    }
    // The manager's start-up as the launcher script runs it, on the package "testpkg".
    bool Boot() {
        // The setting is static and may carry a value from another test. The script test relies on
        // it being empty when it asks for a download with an empty address.
        Setting::SERVER_RESOURCE_ADDR = "";
        return Run(R"(
            CS.AssetBundleManager.ManifestBundleName = "testpkg"
            boot = CS.CoroutineSystem.Instance:CreatCoroutine(CS.AssetBundleManager.Instance:Initialize())
        )") && RunUntil([&] { return Flag("boot.isDone"); });
    }
    // Evaluates a Lua expression as a condition for RunUntil. No result counts as false, and so
    // does an error, which also adds a test failure on every frame it is polled.
    bool Flag(const std::string& expr) {
        std::vector<binding::LuaRef> r;
        return Run("return " + expr, &r) && !r.empty() && r[0].As<bool>();
    }

    // Declared before env, so it is destroyed after it.
    binding::Registry registry;
    std::unique_ptr<binding::LuaEnv> env;
};

}  // namespace

TEST_F(LuaBundlesTest, ScriptLoadsAnAssetWithItsDependencyAndUnloads) {
    mrv::test::WriteContent(
        *roots, "testpkg",
        {
            {"common.assetbundle", {{"Common/a.bytes", "text of a"}}, {}},
            {"ui.login.assetbundle", {{"UI/Login/b.bytes", "text of b"}}, {"common.assetbundle"}},
        });
    ASSERT_TRUE(Boot());
    // Runs within one frame, so it sees the state right after the load call: the loader is not
    // done, and bundle and dependency each have a count of 1. The path example drops
    // "Assets/AssetsPackage/", lowers the case, turns slashes into dots and adds the suffix.
    // MapAssetPath gives Lua its result followed by the two mapped names. An unknown asset gives
    // "" from getAbName but nil from GetAssetBundleName. The callback counts its calls, so that a
    // repeated call would show.
    ASSERT_TRUE(Run(R"(
        local U = CS.AssetBundleUtility
        local M = CS.AssetBundleManager.Instance
        assert(CS.AssetBundleManager.MAX_ASSETBUNDLE_CREATE_NUM == 3)
        assert(CS.AssetBundleConfig.AssetBundleSuffix == ".assetbundle")
        assert(U.AssetBundlePathToAssetBundleName("Assets/AssetsPackage/UI/Login") == "ui.login.assetbundle")
        b = U.ConvertAssetBundleMd5Name("ui.login.assetbundle")
        a = U.ConvertAssetBundleMd5Name("common.assetbundle")
        local ok, ab, an = M:MapAssetPath("UI/Login/b.bytes")
        assert(ok and ab == b and an == "UI/Login/b.bytes", tostring(ab))
        assert(M:getAbName("none") == "" and M:GetAssetBundleName("none") == nil)
        assert(M.curManifest.Length == 2, M.curManifest.Length)
        assert(M.curManifest:GetAllDependencies(b)[1] == a)
        assert(M.local_res_map:ContainsKey(a))
        assert(M:LoadAssetAsync("none") == nil)
        got = nil
        calls = 0
        loader = M:LoadAssetAsyncWithCallBack("UI/Login/b.bytes", "TextAsset", function(asset)
            calls = calls + 1
            got = asset.text
        end)
        assert(not loader.isDone and loader.Sequence >= 1 and loader.AssetName == "UI/Login/b.bytes")
        assert(M:GetReferenceCount(a) == 1 and M:GetReferenceCount(b) == 1)
        assert(M.IsProsessRunning)
        M:SetAssetBundleResident("common.assetbundle", true)
    )"));
    ASSERT_TRUE(RunUntil([&] { return Flag("loader.isDone"); }));
    // The resident flag was set by logical name but is stored under the converted one, so only the
    // query with a answers true. Unloading b therefore leaves its dependency a in place;
    // UnloadAssetBundle refuses a, and TryUnloadAssetBundle takes it. GetPrefixPath drops the last
    // part of the name and capitalises the rest: "map.a1.b2.x" becomes "Map/A1/B2/". Cleanup is a
    // coroutine and needs further frames, hence the global done.
    ASSERT_TRUE(Run(R"(
        local M = CS.AssetBundleManager.Instance
        assert(calls == 1 and got == "text of b", tostring(got))
        assert(loader.progress == 1 and loader.asset.text == "text of b")
        assert(M:GetAssetCache("UI/Login/b.bytes").text == "text of b")
        assert(M:GetReferenceCount(a) == 0 and M:GetReferenceCount(b) == 0)
        loader:Dispose()
        assert(M:IsAssetBundleResident(a) and not M:IsAssetBundleResident("common.assetbundle"))
        assert(M:UnloadAssetBundle(b, false, true))
        assert(M:IsAssetBundleLoaded(a), "the resident dependency stays")
        assert(not M:UnloadAssetBundle(a))
        assert(M:TryUnloadAssetBundle(a))
        assert(not M:IsAssetBundleLoaded(a))

        assert(M:NewDownloadAssetFileAsync("x.txt", "") == nil)
        local w = CS.ResourceWebRequester.Get()
        assert(w.Sequence >= 1 and not w.isDone and w.progress == 0)
        CS.ResourceWebRequester.Recycle(w)
        local m = CS.MapAssetsAsync.Get()
        m.assetbundleName = "map.a1.b2.x"
        assert(m:GetPrefixPath() == "Map/A1/B2/")
        m:Dispose()
        local item = CS.DownloadItem("n", "d", 12, 1)
        assert(item.size == 12 and item.flag == 1)
        done = CS.CoroutineSystem.Instance:CreatCoroutine(M:Cleanup())
    )"));
    ASSERT_TRUE(RunUntil([&] { return Flag("done.isDone"); }));
    // Read from C++ once the script's Cleanup has ended: the caches must be empty in the manager
    // itself, not only as Lua sees them.
    EXPECT_TRUE(mgr().assetbundlesCaching.empty());
    EXPECT_TRUE(mgr().assetsCaching.empty());
    // Comes from the script's NewDownloadAssetFileAsync call, made with an empty address while the
    // server address was empty as well.
    EXPECT_TRUE(Logged("You should set download url first!!!"));
}

// The engine bundle, its asynchronous reads and the manifest as a script reaches them through the manager.
TEST_F(LuaBundlesTest, ScriptReadsAnOpenBundleAndItsManifest) {
    // The second bundle holds two texts, so the counts of 2 below tell "all assets of this bundle"
    // from a single asset or from those of its dependency.
    mrv::test::WriteContent(*roots, "testpkg",
                            {
                                {"common.assetbundle", {{"Common/a.bytes", "text of a"}}, {}},
                                {"ui.login.assetbundle",
                                 {{"UI/Login/b.bytes", "text of b"}, {"UI/Login/c.bytes", "text of c"}},
                                 {"common.assetbundle"}},
                            });
    ASSERT_TRUE(Boot());
    // An unknown name is no error in the manifest: its hash is 32 zeros and its dependency list is
    // empty. Lists arrive as Lua tables, so the first entry is at index 1.
    ASSERT_TRUE(Run(R"(
        local U = CS.AssetBundleUtility
        local M = CS.AssetBundleManager.Instance
        a = U.ConvertAssetBundleMd5Name("common.assetbundle")
        b = U.ConvertAssetBundleMd5Name("ui.login.assetbundle")
        local m = M.curManifest.assetbundleManifest
        local all = m:GetAllAssetBundles()
        assert(#all == 2 and #m:GetAllAssetBundlesWithVariant() == 0)
        assert(m:GetDirectDependencies(b)[1] == a and #m:GetDirectDependencies(a) == 0)
        assert(#m:GetAssetBundleHash(b) == 32 and m:GetAssetBundleHash("none") == string.rep("0", 32))
        assert(#m:GetAllDependencies("none") == 0)
        loading = M:LoadAssetBundleAsync("ui.login.assetbundle")
    )"));
    ASSERT_TRUE(RunUntil([&] { return Flag("loading.isDone"); }));
    // Object names are file names without folder and extension, so "c" finds UI/Login/c.bytes,
    // while "a" is absent because it lives in the dependency. The three requests are checked in
    // the chunk that makes them: no frame has passed, so none can be done yet.
    ASSERT_TRUE(Run(R"(
        bundle = loading.assetbundle
        assert(bundle, "the bundle is open")
        local names = bundle:GetAllAssetNames()
        assert(#names == 2 and names[1] == "Assets/AssetsPackage/UI/Login/b.bytes", names[1])
        -- by asset path or object name, ignoring case
        assert(bundle:Contains("assets/assetspackage/ui/login/B.BYTES") and bundle:Contains("c"))
        assert(not bundle:Contains("a") and not bundle:Contains(""))
        local one = bundle:LoadAsset(names[1])
        assert(one.text == "text of b" and bundle:LoadAsset("b") == one, "made once, found by object name")
        assert(bundle:LoadAsset("none") == nil and #bundle:LoadAllAssets() == 2)
        req = bundle:LoadAssetAsync("c")
        reqAll = bundle:LoadAllAssetsAsync()
        reqNone = bundle:LoadAssetAsync("none")
        assert(not req.isDone and not req:IsDone() and req.progress == 0 and req.asset == nil)
    )"));
    ASSERT_TRUE(RunUntil([&] { return Flag("req.isDone and reqAll.isDone and reqNone.isDone"); }));
    // For a finished request, asset is the first entry of allAssets. A request for an unknown name
    // still finishes, with nil and an empty list. Unload(false) ends the bundle object, which
    // CS.IsNull then reports, but the text asset taken from it stays readable.
    ASSERT_TRUE(Run(R"(
        assert(req.progress == 1 and req.asset.text == "text of c" and #req.allAssets == 1)
        assert(#reqAll.allAssets == 2 and reqAll.asset == reqAll.allAssets[1])
        assert(reqNone.asset == nil and #reqNone.allAssets == 0)
        local kept = bundle:LoadAsset("b")
        bundle:Unload(false)
        assert(CS.IsNull(bundle) and kept.text == "text of b", "objects stay without unloadAllLoadedObjects")
    )"));
}
