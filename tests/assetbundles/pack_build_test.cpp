// mrv pack's builder on real source trees: every output file, what the bundles hold, dependencies from
// prefab and material references, the catalogues' real digests, byte-identical rebuilds, signing, and the
// errors that stop a build.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "assetbundles/asset_bundle_utility.h"
#include "assetbundles/bundle_scramble.h"
#include "assetbundles/pack/pack_builder.h"
#include "assetbundles/pack/pack_files.h"
#include "assetbundles/res_map.h"
#include "engine/assets/prefab.h"
#include "engine/assets/sprite.h"
#include "engine/assets/text_asset.h"
#include "engine/base/debug.h"
#include "engine/bundle/asset_bundle.h"
#include "engine/bundle_test_assets.h"
#include "temp_roots.h"
#include "util/signature.h"

namespace fs = std::filesystem;
using namespace mrv::pack;

namespace {

std::string Str(const std::vector<uint8_t>& b) {
    return {b.begin(), b.end()};
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a failed
// read the test goes on with whatever bytes were returned.
std::vector<uint8_t> Read(const fs::path& p) {
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_TRUE(ReadFileBytes(p, out, error)) << error;
    return out;
}

// Every file under `root` by relative path.
std::map<std::string, std::vector<uint8_t>> Tree(const fs::path& root) {
    // The map is sorted by path and the keys use forward slashes, so two trees can be compared
    // with a single ==, whatever order the folder scan had.
    std::map<std::string, std::vector<uint8_t>> out;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) out[fs::relative(e.path(), root).generic_string()] = Read(e.path());
    return out;
}

// Provides a small source tree with one asset of each common kind, plus helpers to change it,
// build it and open the result. Unchanged, it builds three bundles: anim, common and
// uipackages.login.
class PackBuild : public ::testing::Test {
  public:
    // The error test calls this again for every case, so it wipes the sources first and must stay
    // repeatable.
    void SetUp() override {
        engine::Debug::SetConsoleOutput(false);
        fs::remove_all(src);
        // Its sprite and material lie in Common, which makes the login bundle depend on the common
        // one. The target field names the child object, to be resolved within the prefab.
        Add("UIPackages/Login/Main.prefab", R"({
            "name": "LoginPanel",
            "components": [{"type": "SpriteRenderer", "fields": {
                "sprite": {"asset": "Common/bg.png"}, "color": [1, 1, 1, 0.5], "order": 3,
                "material": {"asset": "Common/hero.mat"}, "target": {"object": "Button"}}}],
            "children": [{"name": "Button", "position": [1, 2, 0], "active": false}]
        })");
        // Both scripts sit in a subfolder, so the tree also shows that the "single" rule gathers
        // everything below UIPackages/Login into one bundle.
        Add("UIPackages/Login/Launcher/LauncherMain.lua.bytes", "return {}");
        Add("UIPackages/Login/Launcher/Util.lua.bytes", "return 1");
        // The 4 by 2 size comes back later as the sprite's rectangle, and the 800 of the sound as
        // its sample count.
        AddBytes("Common/bg.png", mrv::test::MakePng(4, 2));
        AddBytes("Common/hit.wav", mrv::test::MakeWav(1, 8000, 800));
        Add("Common/hero.mat", R"({"shader": "Sprites/Default", "properties": {
            "_MainTex": {"texture": "Common/bg.png"}, "_Color": {"color": [1, 0, 0, 1]}, "_Cutoff": 0.5}})");
        Add("Anim/walk.anim", R"({"length": 1, "wrapMode": "loop", "curves": [
            {"path": "Body", "property": "m_LocalPosition.x", "keys": [[0, 0], [1, 2]]}]})");
        // Only the login folder has a rule; Anim and Common become bundles by folder. The
        // background pattern sets the flag on anim alone, and version_file renames the server's
        // version file.
        Config(R"({"rules": [{"folder": "UIPackages/Login", "mode": "single"}], "background": ["anim.*"],
                   "version_file": "target.txt"})");
    }
    // Console output is a global switch, so it is restored for the tests of other fixtures.
    void TearDown() override { engine::Debug::SetConsoleOutput(true); }

    // Writing to an existing path replaces that file, which is how tests alter or break a single
    // source.
    void Add(const std::string& rel, const std::string& text) {
        mrv::test::TempRoots::Write((src / "AssetsPackage" / rel).string(), text);
    }
    void AddBytes(const std::string& rel, const std::vector<uint8_t>& b) { Add(rel, Str(b)); }
    void Config(const std::string& json) { mrv::test::TempRoots::Write((src / "pack.json").string(), json); }

    // The tag gives each build its own output folders, so two results can stand side by side and
    // be compared.
    PackOptions Options(const std::string& tag) {
        PackOptions o;
        o.source = src;
        o.packageOut = roots.base / ("pkg_" + tag);
        o.serverOut = roots.base / ("srv_" + tag);
        o.version = "1.2.3";
        o.packageName = "demo";
        return o;
    }
    bool Build(const PackOptions& o, std::string& error) {
        PackSummary s;
        return BuildPack(o, s, error);
    }

    // A bundle file as written, unscrambled and opened.
    engine::Ref<engine::AssetBundle> Open(const fs::path& root, const std::string& logical) {
        // Works back from the logical name: hash it to the file name, read the file, undo the
        // scrambling in place, then open it. The result may be null, so callers assert on it.
        auto bytes = Read(root / AssetBundleUtility::ConvertAssetBundleMd5Name(logical));
        mrv::UnscrambleBundleBytes(bytes);
        std::string error;
        auto b = engine::AssetBundle::LoadFromMemory(bytes, error);
        EXPECT_TRUE(b) << logical << ": " << error;
        return b;
    }

    // Must stay declared before src, whose initialiser reads roots.base; members are initialised
    // in the order of declaration.
    mrv::test::TempRoots roots;
    fs::path src = roots.base / "src";
};

TEST_F(PackBuild, WritesEveryFileWithRealDigestsAndLoadableBundles) {
    auto o = Options("a");
    PackSummary summary;
    std::string error;
    std::vector<std::string> progress;
    // The callback runs once per content bundle, in name order, with done counting from 1 to 3.
    // The assets map and manifest bundles are not part of the total.
    ASSERT_TRUE(BuildPack(o, summary, error, [&](size_t done, size_t total, const std::string& name) {
        EXPECT_EQ(total, 3u);
        EXPECT_EQ(done, progress.size() + 1);
        progress.push_back(name);
    })) << error;
    EXPECT_EQ(progress, (std::vector<std::string>{"anim.assetbundle", "common.assetbundle",
                                                  "uipackages.login.assetbundle"}));
    EXPECT_EQ(summary.bundles, 3u);
    // One prefab, two scripts, one image, one sound, one material and one animation. The image
    // counts once although it yields both a texture and a sprite.
    EXPECT_EQ(summary.assets, 7u);
    EXPECT_FALSE(summary.signedMap);

    fs::path root = o.packageOut / "AssetBundles_mrv";
    EXPECT_EQ(Str(Read(o.packageOut / "res_version_mrv.bytes")), "1.2.3");
    EXPECT_EQ(Str(Read(root / "package_name.bytes")), "demo");
    EXPECT_EQ(Str(Read(o.serverOut / "target.txt")), "1.2.3");

    // res_map.txt: every bundle file with the MD5 and size of its bytes on disk; the background flag.
    mrv::ResMap map;
    ASSERT_TRUE(mrv::ReadResMap(Str(Read(root / "res_map.txt")), map));
    EXPECT_EQ(map.Count(), 5u);  // three bundles, the assets map bundle, the manifest bundle
    uint64_t total = 0;
    for (const auto& item : map) {
        auto bytes = Read(root / item.name);
        // The digest is taken over the scrambled bytes as stored, so the file must not be
        // unscrambled before this comparison.
        EXPECT_EQ(item.md5, Md5Hex(bytes.data(), bytes.size())) << item.name;
        EXPECT_EQ(static_cast<size_t>(item.size), bytes.size()) << item.name;
        EXPECT_EQ(item.flag,
                  item.name == AssetBundleUtility::ConvertAssetBundleMd5Name("anim.assetbundle") ? 1 : 0);
        total += bytes.size();
    }
    // Strictly greater, because the output also includes files that the resource map does not
    // list, such as the map itself.
    EXPECT_GT(summary.outputBytes, total);
    auto sizes = Str(Read(root / "assetbundls_size.bytes"));
    EXPECT_NE(sizes.find("demo,1\n"), std::string::npos) << sizes;

    // The server's version folder holds the same files.
    EXPECT_EQ(Tree(o.serverOut / "v1.2.3"), Tree(root));

    // Bundles hold their assets under asset paths; a PNG is a texture and a sprite.
    auto common = Open(root, "common.assetbundle");
    ASSERT_TRUE(common);
    EXPECT_EQ(common->GetAllAssetNames(), (std::vector<std::string>{"Assets/AssetsPackage/Common/bg.png",
                                                                    "Assets/AssetsPackage/Common/hero.mat",
                                                                    "Assets/AssetsPackage/Common/hit.wav"}));
    // A short name without folder or extension finds the asset as well as its full path does.
    EXPECT_EQ(common->LoadAsset<engine::Sprite>("bg")->rect(), (engine::Rect{0, 0, 4, 2}));
    // The material source says "Common/bg.png"; the build stores the full asset path.
    EXPECT_EQ(common->LoadAsset<engine::Material>("hero")->GetTexturePath("_MainTex"),
              "Assets/AssetsPackage/Common/bg.png");
    EXPECT_EQ(common->LoadAsset<engine::AudioClip>("hit")->samples(), 800);
    auto login = Open(root, "uipackages.login.assetbundle");
    ASSERT_TRUE(login);
    auto prefab = login->LoadAsset<engine::Prefab>("Assets/AssetsPackage/UIPackages/Login/Main.prefab");
    ASSERT_TRUE(prefab);
    const auto& nodes = prefab->data().nodes;
    // The object tree is flattened into a list with the root at 0 and its child at 1.
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0].name, "LoginPanel");
    EXPECT_FALSE(nodes[1].active);
    // Fields keep the order of the JSON source: sprite, color, order, material, target. The
    // indexes below rely on it.
    const auto& fields = nodes[0].components[0].fields;
    EXPECT_EQ(fields[0].second, engine::FieldValue::Asset("Assets/AssetsPackage/Common/bg.png"));
    EXPECT_EQ(fields[1].second, engine::FieldValue::Vec4(1, 1, 1, 0.5f));
    EXPECT_EQ(fields[2].second, engine::FieldValue::Int(3));
    // The object name "Button" was resolved to its position in the node list, which is 1.
    EXPECT_EQ(fields[4].second, engine::FieldValue::Object(1));
    // The short name loses only its last extension, so "LauncherMain.lua.bytes" is found as
    // "LauncherMain.lua".
    EXPECT_EQ(login->LoadAsset<engine::TextAsset>("LauncherMain.lua")->text(), "return {}");

    // Assets map and manifest.
    auto mapBytes = Read(root / "assetsmap_bytes.assetbundle");
    // This bundle is scrambled like the content bundles, but is stored under its logical name
    // instead of an MD5 name.
    mrv::UnscrambleBundleBytes(mapBytes);
    auto mapBundle = engine::AssetBundle::LoadFromMemory(mapBytes);
    ASSERT_TRUE(mapBundle);
    auto mapText = mapBundle->LoadAsset<engine::TextAsset>("Assets/AssetsPackage/AssetsMap.bytes")->text();
    // A map line joins the MD5 file name and the path inside the package folder, without the
    // "Assets/AssetsPackage/" prefix.
    EXPECT_NE(mapText.find(AssetBundleUtility::ConvertAssetBundleMd5Name("uipackages.login.assetbundle") +
                           ",UIPackages/Login/Launcher/LauncherMain.lua.bytes\n"),
              std::string::npos);
    auto manifestBundle = engine::AssetBundle::LoadFromMemory(Read(root / "demo"));  // stored plain
    ASSERT_TRUE(manifestBundle);
    auto manifest = manifestBundle->LoadAsset<engine::AssetBundleManifest>("AssetBundleManifest");
    ASSERT_TRUE(manifest);
    std::string loginFile = AssetBundleUtility::ConvertAssetBundleMd5Name("uipackages.login.assetbundle");
    std::string commonFile = AssetBundleUtility::ConvertAssetBundleMd5Name("common.assetbundle");
    // The prefab refers to the common bundle twice, through sprite and material, yet the
    // dependency is listed once.
    EXPECT_EQ(manifest->GetDirectDependencies(loginFile), std::vector<std::string>{commonFile});
    EXPECT_TRUE(manifest->GetDirectDependencies(commonFile).empty());
    auto commonBytes = Read(root / commonFile);
    mrv::UnscrambleBundleBytes(commonBytes);
    // The manifest hash covers the unscrambled bundle, unlike the MD5 in res_map.txt, which covers
    // the stored bytes.
    EXPECT_EQ(manifest->GetAssetBundleHash(commonFile), engine::Hash128::Compute(commonBytes));
}

// Builds into two separate folders first, so a timestamp, an output path or an unstable order
// leaking into a file would show up as a difference.
TEST_F(PackBuild, ASecondRunOnUnchangedInputWritesIdenticalBytes) {
    auto a = Options("a"), b = Options("b");
    std::string error;
    ASSERT_TRUE(Build(a, error)) << error;
    ASSERT_TRUE(Build(b, error)) << error;
    auto ta = Tree(a.packageOut), tb = Tree(b.packageOut);
    // The version file, plus eight files in the bundle folder: three content bundles, the assets
    // map, the manifest, the resource map, the size list and the package name.
    EXPECT_EQ(ta.size(), 9u);
    EXPECT_EQ(ta, tb);
    EXPECT_EQ(Tree(a.serverOut), Tree(b.serverOut));
    // Rebuilding into the same folders changes nothing either; a changed source changes its bundle.
    ASSERT_TRUE(Build(a, error)) << error;
    EXPECT_EQ(Tree(a.packageOut), ta);
    Add("Anim/walk.anim", R"({"length": 2})");
    ASSERT_TRUE(Build(a, error)) << error;
    auto tc = Tree(a.packageOut);
    std::string anim =
        "AssetBundles_mrv/" + AssetBundleUtility::ConvertAssetBundleMd5Name("anim.assetbundle");
    EXPECT_NE(tc[anim], ta[anim]);
    std::string common =
        "AssetBundles_mrv/" + AssetBundleUtility::ConvertAssetBundleMd5Name("common.assetbundle");
    // Common does not refer to the animation, so a change there must leave its bytes alone.
    EXPECT_EQ(tc[common], ta[common]);
}

TEST_F(PackBuild, SignsTheServerResourceMap) {
    auto pair = mrv::GenerateSigningKeyPair();
    ASSERT_TRUE(pair);
    // The key lies beside the source folder, not inside it, so it is no input to the pack.
    mrv::test::TempRoots::Write((roots.base / "key.pem").string(), pair->privateKeyPem);
    auto o = Options("s");
    o.signKey = roots.base / "key.pem";
    PackSummary summary;
    std::string error;
    ASSERT_TRUE(BuildPack(o, summary, error)) << error;
    EXPECT_TRUE(summary.signedMap);
    fs::path v = o.serverOut / "v1.2.3";
    auto resMap = Read(v / "res_map.txt");
    auto sig = Read(v / "res_map.txt.sig");
    EXPECT_TRUE(mrv::VerifyBytes(pair->publicKey, resMap, sig));
    // Changing a single byte must make the check fail, since the signature covers the exact bytes
    // of the file.
    resMap.back() = '\r';
    EXPECT_FALSE(mrv::VerifyBytes(pair->publicKey, resMap, sig));
    // Only the server copy is signed; the package folder gets the map without a signature.
    EXPECT_FALSE(fs::exists(o.packageOut / "AssetBundles_mrv" / "res_map.txt.sig"));

    // A public key cannot sign, so the build fails, and the message has to name the key file.
    mrv::test::TempRoots::Write((roots.base / "bad.pem").string(), pair->publicKey);
    o.signKey = roots.base / "bad.pem";
    EXPECT_FALSE(Build(o, error));
    EXPECT_NE(error.find("bad.pem"), std::string::npos) << error;
}

// Each case spoils one thing in a build that would otherwise succeed, and expects a message
// containing the given text.
TEST_F(PackBuild, BadArgumentsAndSourcesStopTheBuildWithAReason) {
    struct Case {
        const char* what;
        // Receives both the fixture and the options, so a case can damage either the source files
        // or the arguments.
        std::function<void(PackBuild&, PackOptions&)> change;
        const char* error;
    };
    // The version and the package name become parts of output paths, so separators in them are
    // refused. The name "res_map.txt" clashes because the manifest bundle is stored under the
    // package name, in the same folder as that file.
    const Case cases[] = {
        {"version two parts", [](PackBuild&, PackOptions& o) { o.version = "1.2"; }, "--version"},
        {"version letters", [](PackBuild&, PackOptions& o) { o.version = "1.x.3"; }, "--version"},
        {"version path", [](PackBuild&, PackOptions& o) { o.version = "1.2.3/../../x"; }, "--version"},
        {"package name path", [](PackBuild&, PackOptions& o) { o.packageName = "../evil"; },
         "--package-name"},
        {"package name clash", [](PackBuild&, PackOptions& o) { o.packageName = "res_map.txt"; }, "clash"},
        {"unknown reference",
         [](PackBuild& t, PackOptions&) {
             // Adds a second prefab and leaves the valid one in place, so the missing reference is
             // the only error.
             t.Add("UIPackages/Login/Other.prefab",
                   R"({"components": [{"type": "X", "fields": {"a": {"asset": "Nope/x.png"}}}]})");
         },
         "Nope/x.png"},
        {"prefab not json", [](PackBuild& t, PackOptions&) { t.Add("UIPackages/Login/Main.prefab", "{"); },
         "not JSON"},
        {"prefab unknown object",
         [](PackBuild& t, PackOptions&) {
             // Replaces the main prefab with one that has no child objects, so the name "Ghost"
             // matches nothing.
             t.Add("UIPackages/Login/Main.prefab",
                   R"({"components": [{"type": "X", "fields": {"a": {"object": "Ghost"}}}]})");
         },
         "Ghost"},
        {"prefab unknown key",
         [](PackBuild& t, PackOptions&) { t.Add("UIPackages/Login/Main.prefab", R"({"colour": 1})"); },
         "unknown key"},
        {"broken png", [](PackBuild& t, PackOptions&) { t.Add("Common/bg.png", "\x89PNG broken"); },
         "Common/bg.png"},
        {"broken wav", [](PackBuild& t, PackOptions&) { t.Add("Common/hit.wav", "RIFF"); }, "Common/hit.wav"},
        {"ogg with a wrapping comment count",
         [](PackBuild& t, PackOptions&) {
             t.AddBytes("Common/bgm.ogg", mrv::test::FuzzSeed("fuzz_audio_clip", "comment_count_wrap.ogg"));
         },
         "Common/bgm.ogg: not an Ogg Vorbis file"},
        {"anim unsorted",
         [](PackBuild& t, PackOptions&) {
             // The key times run 1, then 0; they have to be sorted.
             t.Add("Anim/walk.anim", R"({"curves": [{"property": "x", "keys": [[1, 0], [0, 1]]}]})");
         },
         "sorted"},
        {"bad config", [](PackBuild& t, PackOptions&) { t.Config(R"({"rulez": []})"); }, "rulez"},
        {"no assets", [](PackBuild& t, PackOptions&) { fs::remove_all(t.src / "AssetsPackage"); },
         "no asset folder"},
    };
    for (const auto& c : cases) {
        // Adds the case's label to any failure inside the loop, which would otherwise not show
        // which row failed.
        SCOPED_TRACE(c.what);
        PackBuild::SetUp();  // fresh sources
        auto o = Options("e");
        c.change(*this, o);
        std::string error;
        EXPECT_FALSE(Build(o, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // A failed build must not leave the file that announces the version. All cases share the
        // output tag "e", so a file written by one would also fail the later ones.
        EXPECT_FALSE(fs::exists(o.serverOut / "target.txt"));
    }
}

}  // namespace
