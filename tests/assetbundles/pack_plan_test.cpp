/*
 * Checks how a source folder and a pack.json turn into a list of asset bundles, and adds small
 * checks of the size list, the MD5 helper and the operation pool. Most plan tests write a
 * SourceTree to disk, load a PackConfig from it when rules matter, pass both to MakePackPlan and
 * look bundles up by logical name. The cycle test needs no disk and fills a PackPlan by hand.
 * Failure is expected as a false return with a message in err.
 */
#include "assetbundles/pack/pack_plan.h"

#include <gtest/gtest.h>

#include "assetbundles/asset_bundle_utility.h"
#include "assetbundles/pack/pack_config.h"
#include "assetbundles/pack/pack_files.h"
#include "assetbundles/resource_async_operation.h"
#include "temp_roots.h"

namespace fs = std::filesystem;
using namespace mrv::pack;

namespace {

// Member order matters: src and assets are initialized from roots.base, so roots has to come
// first. It is also destroyed last and then removes the whole tree. Nothing exists under src until
// Add or Config writes a file.
struct SourceTree {
    mrv::test::TempRoots roots;
    fs::path src = roots.base / "src";
    fs::path assets = src / "AssetsPackage";
    // rel is relative to AssetsPackage and may name subfolders, because Write creates the parent
    // directories.
    void Add(const std::string& rel, const std::string& bytes = "x") {
        mrv::test::TempRoots::Write((assets / rel).string(), bytes);
    }
    // Written beside AssetsPackage, not in it, so the config is not one of the files offered for
    // packing.
    void Config(const std::string& json) { mrv::test::TempRoots::Write((src / "pack.json").string(), json); }
};

// Keeps the plan's own order, so comparing the result checks the order of the bundles as well as
// their names.
std::vector<std::string> Names(const PackPlan& p) {
    std::vector<std::string> out;
    for (const auto& b : p.bundles) out.push_back(b.logicalName);
    return out;
}

}  // namespace

// Folder separators become dots, letters are lowered, spaces go away and a dot inside a name
// becomes an underscore: "UI Packages/Main.Panel" gives "uipackages.main_panel". A file directly
// under AssetsPackage gets a bundle of its own, so top.txt gives "top_txt".
TEST(PackPlan, DefaultRuleIsOneBundlePerFolder) {
    SourceTree t;
    t.Add("UIPackages/Login/a.bytes");
    t.Add("UIPackages/Login/b.png");
    t.Add("UIPackages/Main/c.bytes");
    t.Add("UI Packages/Main.Panel/d.bytes");
    t.Add("top.txt");
    PackPlan plan;
    std::string err;
    ASSERT_TRUE(MakePackPlan(t.assets, PackConfig{}, plan, err)) << err;
    EXPECT_EQ(Names(plan),
              (std::vector<std::string>{"top_txt.assetbundle", "uipackages.login.assetbundle",
                                        "uipackages.main.assetbundle", "uipackages.main_panel.assetbundle"}));
    const PlannedBundle* login = plan.FindByLogicalName("uipackages.login.assetbundle");
    ASSERT_NE(login, nullptr);
    // The file name depends on the logical name alone, so it can be computed here without reading
    // the plan.
    EXPECT_EQ(login->fileName, AssetBundleUtility::ConvertAssetBundleMd5Name("uipackages.login.assetbundle"));
    ASSERT_EQ(login->assets.size(), 2u);
    // Unlike the bundle name, the package path keeps its case and slashes.
    EXPECT_EQ(login->assets[0].packagePath, "UIPackages/Login/a.bytes");
    EXPECT_EQ(plan.AssetCount(), 5u);
}

TEST(PackPlan, RulesConfigDependenciesAndBackground) {
    SourceTree t;
    t.Add("Lua/A/x.lua.bytes");
    t.Add("Lua/B/y.lua.bytes");
    t.Add("Maps/m1.bytes");
    t.Add("Maps/m2.bytes");
    t.Add("Common/c.png");
    t.Add("Common/skip.meta");
    // "single" folds Lua/A and Lua/B into one bundle, "file" gives each map its own, and Common,
    // which no rule names, falls back to one bundle per folder.
    t.Config(R"({"rules":[{"folder":"Lua","mode":"single"},{"folder":"Maps","mode":"file"}],
                 "dependencies":{"lua.assetbundle":["common.assetbundle"]},
                 "background":["maps.*"], "version_file":"v.txt"})");
    PackConfig cfg;
    std::string err;
    ASSERT_TRUE(LoadPackConfig((t.src / "pack.json").string(), cfg, err)) << err;
    EXPECT_EQ(cfg.versionFile, "v.txt");
    PackPlan plan;
    ASSERT_TRUE(MakePackPlan(t.assets, cfg, plan, err)) << err;
    EXPECT_EQ(Names(plan),
              (std::vector<std::string>{"common.assetbundle", "lua.assetbundle", "maps.m1_bytes.assetbundle",
                                        "maps.m2_bytes.assetbundle"}));
    EXPECT_EQ(plan.FindByLogicalName("lua.assetbundle")->assets.size(), 2u);
    EXPECT_EQ(plan.FindByLogicalName("common.assetbundle")->assets.size(), 1u);  // .meta ignored
    // The config names dependencies by logical name, but the plan stores file names, so the
    // expected value is looked up from the common bundle.
    EXPECT_EQ(plan.FindByLogicalName("lua.assetbundle")->directDependencies,
              std::set<std::string>{plan.FindByLogicalName("common.assetbundle")->fileName});
    EXPECT_TRUE(cfg.IsBackground("maps.m1_bytes.assetbundle"));
    EXPECT_FALSE(cfg.IsBackground("lua.assetbundle"));
}

TEST(PackPlan, TransitiveDependenciesToleratesCycles) {
    PackPlan plan;
    // The same letter serves as both names, so the dependency sets below can refer to bundles by
    // that letter.
    for (const char* n : {"a", "b", "c"}) plan.bundles.push_back(PlannedBundle{n, n, {}, {}});
    plan.bundles[0].directDependencies = {"b"};
    plan.bundles[1].directDependencies = {"c"};
    plan.bundles[2].directDependencies = {"a"};
    std::map<std::string, std::vector<std::string>> all;
    AllDependencies(plan, all);
    // The chain is a to b to c and back to a. The walk must stop on meeting its start again and
    // must not list a bundle as its own dependency.
    EXPECT_EQ(all["a"], (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(all["c"], (std::vector<std::string>{"a", "b"}));
}

// Each case may be refused by either step, as ok is true only if both succeed. The last two use an
// empty config object and put the fault in the file name: a comma, which separates fields in the
// size list, and the name AssetsMap.bytes.
TEST(PackPlan, BadInputIsACleanError) {
    struct Case {
        const char* config;
        const char* file;
    } cases[] = {
        {R"({"rules":[{"folder":"X","mode":"weird"}]})", "X/a.bytes"},
        {R"({"dependencies":{"nope.assetbundle":["x.assetbundle"]}})", "X/a.bytes"},
        {R"({"dependencies":{"x.assetbundle":["nope.assetbundle"]}})", "X/a.bytes"},
        {R"({"unknown":1})", "X/a.bytes"},
        {R"({"version_file":"../up.txt"})", "X/a.bytes"},
        {"{not json", "X/a.bytes"},
        {"{}", "X/a,b.bytes"},
        {"{}", "AssetsMap.bytes"},
    };
    for (const auto& c : cases) {
        SourceTree t;
        t.Add(c.file);
        t.Config(c.config);
        PackConfig cfg;
        PackPlan plan;
        std::string err;
        // The && keeps MakePackPlan from running on a config that failed to load, so err still
        // holds the message of the first failing step.
        bool ok = LoadPackConfig((t.src / "pack.json").string(), cfg, err) &&
                  MakePackPlan(t.assets, cfg, plan, err);
        EXPECT_FALSE(ok) << c.config << " " << c.file;
        EXPECT_FALSE(err.empty());
    }
    SourceTree t;
    PackPlan plan;
    std::string err;
    EXPECT_FALSE(MakePackPlan(t.assets, PackConfig{}, plan, err));  // no AssetsPackage folder
}

TEST(PackFiles, SizeListRoundsUpToKiB) {
    // Sizes are in bytes and come out as whole KiB: 1 and 1024 both give 1, 1025 needs a second
    // one, and 0 stays 0.
    EXPECT_EQ(WriteSizeList({{"a", 0}, {"b", 1}, {"c", 1024}, {"d", 1025}}), "a,0\nb,1\nc,1\nd,2\n");
    // A standard MD5 test vector, so the expected value does not depend on this code.
    EXPECT_EQ(Md5Hex("abc", 3), "900150983cd24fb0d6963f7d28e17f72");
}

namespace {
// The test sets neither member, so the Sequence values seen below come from the pool.
struct Pooled {
    int Sequence = 0;
    bool pooled_ = false;
};
}  // namespace

TEST(OperationPool, SequenceCountsCreationsAndPoolIsFirstInFirstOut) {
    using P = mrv::OperationPool<Pooled>;
    // The count belongs to the type, not to an object, so the expected numbers are taken relative
    // to its current value.
    int base = P::SequenceCount();
    auto a = P::Get(), b = P::Get(), c = P::Get();
    EXPECT_EQ(a->Sequence, base + 1);
    EXPECT_EQ(b->Sequence, base + 2);
    EXPECT_EQ(c->Sequence, base + 3);
    P::Recycle(b);
    P::Recycle(b);  // a second recycle is ignored
    P::Recycle(a);
    EXPECT_EQ(P::PoolCount(), 2u);
    // b was recycled first and so leaves first. These two calls empty the pool, which forces the
    // next Get to create number base + 4; reuse does not advance the count.
    EXPECT_EQ(P::Get(), b);
    EXPECT_EQ(P::Get(), a);
    EXPECT_EQ(P::Get()->Sequence, base + 4);
}
