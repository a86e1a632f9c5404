// What `mrv pack` refuses before it writes anything, and what it cleans up: broken sources named by file
// and line, names the catalogues cannot hold, links and special files, dependency cycles, outputs inside
// the source, the boot's bundles split apart, stale bundles and an older version than the server's.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "assetbundles/asset_bundle_utility.h"
#include "assetbundles/pack/pack_builder.h"
#include "assetbundles/pack/pack_files.h"
#include "engine/base/debug.h"
#include "temp_roots.h"

namespace fs = std::filesystem;
using namespace mrv::pack;

namespace {

// Tests change the good source tree through Add and Config, take their build settings from
// Options, and read the outcome as text from Refused. GoogleTest makes a new fixture object for
// each test, so no test sees another's temp folder.
class PackChecks : public ::testing::Test {
  public:
    // BrokenSourcesAreNamedWithFileAndLine also calls this by hand to rebuild the tree, so it must
    // stay repeatable: it only writes files and relies on nothing left from an earlier call.
    void SetUp() override {
        engine::Debug::SetConsoleOutput(false);
        // The launcher has to sit at exactly this path. One of the broken cases puts a second
        // LauncherMain one folder higher and expects a refusal.
        Add("UIPackages/Login/Launcher/LauncherMain.lua.bytes", "LauncherMain = {}\nreturn LauncherMain\n");
        Add("MapA/GameMain.lua.bytes", "GameMain = {}\nreturn GameMain\n");
        Add("MapA/Game/Rules.lua.bytes", "return {speed = 2}\n");
        Add("Tables/items.json", "{\"sword\": 3}\n");
    }
    void TearDown() override { engine::Debug::SetConsoleOutput(true); }

    // rel is the path below AssetsPackage, which is also how reports and errors spell it. Adding
    // the same path again replaces the file's text.
    void Add(const std::string& rel, const std::string& text) {
        mrv::test::TempRoots::Write((src / "AssetsPackage" / rel).string(), text);
    }
    // pack.json lies beside AssetsPackage, not in it. Each call replaces the whole file, so
    // settings from an earlier call do not linger.
    void Config(const std::string& json) { mrv::test::TempRoots::Write((src / "pack.json").string(), json); }
    PackOptions Options() {
        PackOptions o;
        o.source = src;
        // Both outputs are siblings of src, because a build refuses an output folder that lies
        // inside its source.
        o.packageOut = roots.base / "pkg";
        o.serverOut = roots.base / "srv";
        o.version = "1.2.3";
        o.packageName = "Test";
        return o;
    }
    // The error of a build expected to fail ("" when it succeeded).
    std::string Refused(const PackOptions& o) {
        PackSummary s;
        std::string error;
        // Success becomes "", in which a search for any expected message finds nothing. A test
        // that wants a refusal therefore fails when the build passes, and a test that wants
        // success compares with "".
        return BuildPack(o, s, error) ? std::string() : error;
    }
    std::string Refused() { return Refused(Options()); }

    // roots must stay above src: members are initialised in declaration order, and the initialiser
    // of src reads roots.base.
    mrv::test::TempRoots roots;
    fs::path src = roots.base / "src";
};

TEST_F(PackChecks, TheDocumentedLayoutPacksWithoutAConfigAndTheBootBundlesAreWhole) {
    PackSummary s;
    std::string error;
    ASSERT_TRUE(BuildPack(Options(), s, error)) << error;
    std::map<std::string, std::vector<std::string>> bundles;
    // Indexed by logical name, so the checks do not depend on the order of the report.
    for (const auto& b : s.report) bundles[b.logicalName] = b.assets;
    // Files at two depths of MapA share one bundle. The list is in byte order of the paths:
    // "MapA/Game/Rules" comes before "MapA/GameMain" because '/' sorts before 'M'.
    EXPECT_EQ(bundles["mapa.assetbundle"],
              (std::vector<std::string>{"MapA/Game/Rules.lua.bytes", "MapA/GameMain.lua.bytes"}));
    EXPECT_EQ(bundles["uipackages.login.assetbundle"],
              (std::vector<std::string>{"UIPackages/Login/Launcher/LauncherMain.lua.bytes"}));
    // count is used because operator[] would insert an empty entry for a missing name.
    EXPECT_EQ(bundles.count("tables.assetbundle"), 1u);
    std::string report = FormatPackReport(s);
    // The text report has to show the logical name together with the hashed name the bundle has on
    // disk, so a maintainer can match the two.
    EXPECT_NE(report.find("mapa.assetbundle  (" +
                          AssetBundleUtility::ConvertAssetBundleMd5Name("mapa.assetbundle")),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("  MapA/GameMain.lua.bytes\n"), std::string::npos) << report;
}

TEST_F(PackChecks, BrokenSourcesAreNamedWithFileAndLine) {
    // file and text are null together when the fault is in the config alone, and config is null
    // when no pack.json is wanted.
    struct Case {
        const char* file;
        const char* text;
        const char* config;
        // A part of the error text. Where it holds a line number, that number counts from 1:
        // "function (" is the second line of Broken.lua.bytes, hence ":2:", and "oops" is on the
        // third line of bad.json, hence ":3:".
        const char* expect;
    } cases[] = {
        {"MapA/Broken.lua.bytes", "local x = 1\nfunction (\n", nullptr, "MapA/Broken.lua.bytes:2:"},
        {"Tables/bad.json", "{\n  \"a\": 1,\n  oops\n}", nullptr, "Tables/bad.json:3: not JSON"},
        {"UI/Panel.prefab", R"({"components": [{"type": "NoSuchComponent"}]})", nullptr,
         "UI/Panel.prefab: prefab.components[0].type: unknown component type \"NoSuchComponent\""},
        {nullptr, nullptr, R"({"rules": [{"folder": "UI", "mode": "single", "recursive": true}]})",
         "rules[0]: unknown key \"recursive\""},
        {nullptr, nullptr, R"({"rules": [{"folder": "UI", "mode": 3}]})", "rules[0].mode"},
        {nullptr, nullptr, R"({"rule": []})", "unknown key \"rule\""},
        {"UIPackages/Login/LauncherMain.lua.bytes", "return 1", nullptr,
         "the launcher must be UIPackages/Login/Launcher/LauncherMain.lua.bytes"},
        {"MapA/Sub/X.lua.bytes", "return 1", R"({"rules": [{"folder": "MapA", "mode": "folder"}]})",
         "goes into mapa.game.assetbundle, but the boot loads only mapa.assetbundle"},
        {"Odd/a|b.txt", "x", nullptr, "holds a '|'"},
        {"Odd/a\nb.txt", "x", nullptr, "holds a line end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expect);
        // Clears the broken file or pack.json of the case before, which would otherwise be
        // reported again in place of this case's fault.
        fs::remove_all(src);
        // The TempRoots constructor creates pkg itself, so it has to go before the build or the
        // exists check at the end of the loop would fail with no fault in the packer.
        fs::remove_all(roots.base / "pkg");
        SetUp();
        if (c.file) Add(c.file, c.text);
        if (c.config) Config(c.config);
        PackOptions o = Options();
        // The packer asks this callback about component types. Only SpriteRenderer is known here,
        // so the prefab's NoSuchComponent is refused by name.
        o.isComponentType = [](const std::string& t) { return t == "SpriteRenderer"; };
        std::string error = Refused(o);
        EXPECT_NE(error.find(c.expect), std::string::npos) << error;
        EXPECT_FALSE(fs::exists(roots.base / "pkg")) << "nothing is written by a refused build";
    }
}

TEST_F(PackChecks, LinksAreFollowedInsideTheSourceAndRefusedOutsideOrInALoop) {
    // Lies beside src, so it is outside the source although both share the same temp folder.
    fs::create_directories(roots.base / "outside");
    mrv::test::TempRoots::Write((roots.base / "outside" / "secret.txt").string(), "x");
    fs::create_directory_symlink(src / "AssetsPackage" / "Tables", src / "AssetsPackage" / "TablesLink");
    PackSummary s;
    std::string error;
    ASSERT_TRUE(BuildPack(Options(), s, error)) << error;
    bool linked = false;
    for (const auto& b : s.report)
        for (const auto& a : b.assets) linked = linked || a == "TablesLink/items.json";
    EXPECT_TRUE(linked) << "a link inside the source is packed like the folder it names";

    // Each bad entry below is removed after its check, so that the next refusal can have only one
    // cause.
    fs::create_symlink(roots.base / "outside" / "secret.txt", src / "AssetsPackage" / "Tables" / "out.txt");
    EXPECT_NE(Refused().find("Tables/out.txt: a link to"), std::string::npos);
    fs::remove(src / "AssetsPackage" / "Tables" / "out.txt");

    // The link points at a folder that contains it, so a plain walk would go on through
    // Tables/loop/Tables/loop without end.
    fs::create_directory_symlink(src / "AssetsPackage", src / "AssetsPackage" / "Tables" / "loop");
    EXPECT_NE(Refused().find("a link makes a loop"), std::string::npos) << Refused();
    fs::remove(src / "AssetsPackage" / "Tables" / "loop");

    fs::create_symlink(roots.base / "nowhere", src / "AssetsPackage" / "Tables" / "broken.txt");
    EXPECT_NE(Refused().find("Tables/broken.txt: a broken link"), std::string::npos);
    fs::remove(src / "AssetsPackage" / "Tables" / "broken.txt");

    // Opening a FIFO for reading waits for a writer, so a packer that treated it as a file would
    // hang here instead of failing.
    ASSERT_EQ(mkfifo((src / "AssetsPackage" / "Tables" / "pipe").c_str(), 0600), 0);
    EXPECT_NE(Refused().find("Tables/pipe: not a regular file"), std::string::npos);
}

TEST_F(PackChecks, DependencyCyclesAndOutputsInsideTheSourceAreRefused) {
    Add("A/a.txt", "a");
    Add("B/b.txt", "b");
    // The two folders become a.assetbundle and b.assetbundle, and the config makes each need the
    // other. The message repeats the first name at the end to show the closed ring.
    Config(R"({"dependencies": {"a.assetbundle": ["b.assetbundle"], "b.assetbundle": ["a.assetbundle"]}})");
    std::string error = Refused();
    EXPECT_NE(error.find("cycle: a.assetbundle -> b.assetbundle -> a.assetbundle"), std::string::npos)
        << error;

    // Replaces the cyclic config, so the refusals below come from the options alone.
    Config("{}");
    PackOptions o = Options();
    // This folder does not exist, so the check has to work on the path and not on what is on disk.
    o.packageOut = src / "build";
    EXPECT_NE(Refused(o).find("--package " + (src / "build").string() + " lies inside the source folder"),
              std::string::npos);
    o = Options();
    o.serverOut = src / "AssetsPackage" / "www";
    EXPECT_NE(Refused(o).find("--server"), std::string::npos);
    o = Options();
    o.source = roots.base / "missing";
    EXPECT_NE(Refused(o).find("no source folder"), std::string::npos);
    o = Options();
    // The packer leaves the decision on names to this callback. why is filled in either way here,
    // but only a false result refuses the build.
    o.checkPackageName = [](const std::string& n, std::string& why) {
        why = "not a channel kind";
        return n == "Test";
    };
    o.packageName = "mygame";
    EXPECT_NE(Refused(o).find("--package-name \"mygame\": not a channel kind"), std::string::npos);
}

TEST_F(PackChecks, StaleBundlesGoAndAnOlderVersionNeedsAllowDowngrade) {
    Add("Old/old.txt", "soon gone");
    PackSummary s;
    std::string error;
    ASSERT_TRUE(BuildPack(Options(), s, error)) << error;
    const std::string old = AssetBundleUtility::ConvertAssetBundleMd5Name("old.assetbundle");
    // Makes sure the bundle was there first; without this the later checks for its absence would
    // prove nothing.
    ASSERT_TRUE(fs::exists(roots.base / "pkg" / "AssetBundles_mrv" / old));
    fs::remove_all(src / "AssetsPackage" / "Old");
    ASSERT_TRUE(BuildPack(Options(), s, error)) << error;
    EXPECT_FALSE(fs::exists(roots.base / "pkg" / "AssetBundles_mrv" / old));
    EXPECT_FALSE(fs::exists(roots.base / "srv" / "v1.2.3" / old));
    // One stale bundle counts twice, once for the package folder and once for the server's v1.2.3
    // folder.
    EXPECT_EQ(s.removed.size(), 2u);

    PackOptions o = Options();
    // Lower than the 1.2.3 that the builds above left in the server's version.txt.
    o.version = "1.2.0";
    error = Refused(o);
    EXPECT_NE(error.find("the server's version is 1.2.3, newer than 1.2.0"), std::string::npos) << error;
    std::vector<uint8_t> v;
    ASSERT_TRUE(ReadFileBytes(roots.base / "srv" / "version.txt", v, error));
    EXPECT_EQ(std::string(v.begin(), v.end()), "1.2.3") << "a refused downgrade leaves the server alone";
    o.allowDowngrade = true;
    EXPECT_EQ(Refused(o), "");
    // An allowed downgrade also moves version.txt back, from 1.2.3 to 1.2.0.
    ASSERT_TRUE(ReadFileBytes(roots.base / "srv" / "version.txt", v, error));
    EXPECT_EQ(std::string(v.begin(), v.end()), "1.2.0");
    o.version = "1.2.0";
    EXPECT_EQ(Refused(o), "") << "the same version again is a rebuild, not a downgrade";
}

}  // namespace
