/*
 * Checks the rules that turn asset paths into bundle names and file locations, without the
 * manager. An asset path becomes a logical bundle name, and the MD5 of that name becomes the file
 * name on disk. The file is then looked for in the download root before the package root. The
 * assets map tests cover the text that links asset paths to bundles, both reading and writing it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "assetbundles/asset_bundle_config.h"
#include "assetbundles/asset_bundle_utility.h"
#include "assetbundles/assets_path_mapping.h"
#include "engine/app/application.h"
#include "temp_roots.h"

namespace fs = std::filesystem;

// The package prefix is dropped, letters are lowered, spaces go, dots become underscores and
// slashes become dots. So "UI Packages/Main.Panel" gives "uipackages.main_panel". Dots have to be
// replaced before slashes, or folder separators would turn into underscores too.
TEST(BundleNames, LogicalNameOfAssetPaths) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"Assets/AssetsPackage/UIPackages/Login", "uipackages.login.assetbundle"},
        {"Assets/AssetsPackage/AssetsMap.bytes", "assetsmap_bytes.assetbundle"},
        {"Assets/AssetsPackage/MapA", "mapa.assetbundle"},
        {"Assets/AssetsPackage/UI Packages/Main.Panel", "uipackages.main_panel.assetbundle"},
        {"MapA/Sub", "mapa.sub.assetbundle"},
        {"Assets/Other/X", "assets.other.x.assetbundle"},  // kept whole, with the error line
    };
    for (const auto& c : cases)
        EXPECT_EQ(AssetBundleUtility::AssetBundlePathToAssetBundleName(c.in), c.out) << c.in;
    EXPECT_FALSE(AssetBundleUtility::AssetBundlePathToAssetBundleName("").has_value());
}

// The digest covers the logical name with its suffix, and the suffix is then added again. The
// values are fixed here because a change to this rule would rename every bundle file.
TEST(BundleNames, Md5FileNameIsDigestOfWholeLogicalName) {
    EXPECT_EQ(AssetBundleUtility::ConvertAssetBundleMd5Name("uipackages.login.assetbundle"),
              "46bea78fb0474c9e6a8f9aa108b6e595.assetbundle");
    EXPECT_EQ(AssetBundleUtility::ConvertAssetBundleMd5Name("assetsmap_bytes.assetbundle"),
              "710ff5e3e1285acf330932890c8f636c.assetbundle");
}

TEST(BundleNames, PackagePathConversions) {
    EXPECT_TRUE(AssetBundleUtility::IsPackagePath("Assets/AssetsPackage/A/b.png"));
    EXPECT_FALSE(AssetBundleUtility::IsPackagePath("Assets/Other/b.png"));
    EXPECT_EQ(AssetBundleUtility::AssetsPathToPackagePath("Assets/AssetsPackage/A/b.png"), "A/b.png");
    // A path outside the package folder comes back unchanged, so the result alone does not show
    // that a prefix was removed; IsPackagePath does.
    EXPECT_EQ(AssetBundleUtility::AssetsPathToPackagePath("Assets/Other/b.png"), "Assets/Other/b.png");
    EXPECT_EQ(AssetBundleUtility::PackagePathToAssetsPath("A/b.png"), "Assets/AssetsPackage/A/b.png");
    EXPECT_EQ(AssetBundleUtility::GetPlatformName(engine::RuntimePlatform::Android), "Android");
    EXPECT_EQ(AssetBundleUtility::GetPlatformName(engine::RuntimePlatform::IPhonePlayer), "iOS");
    // An unsupported platform gives no value rather than a default name.
    EXPECT_FALSE(AssetBundleUtility::GetPlatformName(engine::RuntimePlatform::LinuxPlayer).has_value());
}

TEST(BundleRoots, DownloadRootWinsUntilDeleted) {
    mrv::test::TempRoots roots;
    const std::string name = "x.assetbundle";
    roots.WritePackage(name, "p");
    roots.WriteDownload(name, "d");
    EXPECT_EQ(AssetBundleUtility::GetAssetBundleFileUrl(name), "file://" + roots.download + "/" + name);
    EXPECT_TRUE(AssetBundleUtility::CheckPersistentFileExsits(name));
    // The same call gives another answer once the folder is gone, so the choice of root follows
    // the files on disk and is not remembered.
    fs::remove_all(AssetBundleUtility::GetPersistentDataPath(""));
    EXPECT_EQ(AssetBundleUtility::GetAssetBundleFileUrl(name), roots.package + "/" + name);
    EXPECT_EQ(AssetBundleUtility::GetPersistentDataPath(), roots.download);
    EXPECT_EQ(AssetBundleUtility::GetPersistentDataPath(""), roots.download);
    EXPECT_EQ(AssetBundleUtility::GetStreamingAssetsFilePath(), roots.package);
    EXPECT_EQ(AssetBundleUtility::GetAssetsFilePath("res_version_mrv.bytes"),
              engine::Application::streamingAssetsPath() + "/res_version_mrv.bytes");
}

// The bundle name follows the general naming rule, which is why the dot in AssetsMap.bytes shows
// up as an underscore.
TEST(AssetsMap, ConstructionNames) {
    AssetsPathMapping m;
    EXPECT_EQ(m.AssetName, "Assets/AssetsPackage/AssetsMap.bytes");
    EXPECT_EQ(m.AssetbundleName, "assetsmap_bytes.assetbundle");
}

// A line holds the bundle, then the path; further fields are ignored, and both line endings are
// accepted. Blank lines and lines without a comma are skipped, so the six lines leave three
// entries.
TEST(AssetsMap, LinesFieldsAndLookups) {
    AssetsPathMapping m;
    m.Initialize(
        "a.assetbundle,X/y.bytes,extra\r\nb.assetbundle,Z/1.png\n\nshort\na.assetbundle,X/z.prefab\n");
    std::string ab, asset;
    ASSERT_TRUE(m.MapAssetPath("X/y.bytes", ab, asset));
    EXPECT_EQ(ab, "a.assetbundle");
    EXPECT_EQ(asset, "X/y.bytes");
    // Paths come back in the order of the text, even with other bundles' lines between them.
    EXPECT_EQ(m.GetAllAssetNames("a.assetbundle"), (std::vector<std::string>{"X/y.bytes", "X/z.prefab"}));
    EXPECT_EQ(m.GetAssetBundleName("Z/1.png"), "b.assetbundle");
    EXPECT_FALSE(m.GetAssetBundleName("nope").has_value());
    EXPECT_TRUE(m.GetAllAssetNames("unknown").empty());
    EXPECT_FALSE(m.MapAssetPath("nope", ab, asset));
    // A failed lookup empties both outputs, which still held the values of the successful one
    // above.
    EXPECT_TRUE(ab.empty() && asset.empty());
    EXPECT_EQ(m.Count(), 3u);

    m.Initialize("");  // empty content keeps the map
    EXPECT_EQ(m.Count(), 3u);
    // The last line counts even without a line break at its end.
    m.Initialize("c.assetbundle,Q.bytes");  // replaces it whole
    EXPECT_EQ(m.Count(), 1u);
    EXPECT_FALSE(m.GetAssetBundleName("X/y.bytes").has_value());
}

// Reading ends at the second P1. P1 and P2 stay, but everything after the repeat is lost,
// including P3 of another bundle, so a writer must never emit a path twice.
TEST(AssetsMap, RepeatedPathStopsAtSecondCopy) {
    AssetsPathMapping m;
    m.Initialize("a.assetbundle,P1\na.assetbundle,P2\na.assetbundle,P1\nb.assetbundle,P3\n");
    EXPECT_EQ(m.GetAllAssetNames("a.assetbundle"), (std::vector<std::string>{"P1", "P2"}));
    EXPECT_FALSE(m.GetAssetBundleName("P3").has_value());
}

// Keeps the writer and the reader on the same format: a change to one alone fails here.
TEST(AssetsMap, WriterRoundTrips) {
    std::vector<ResourcesMapItem> items{{"a.assetbundle", "A/1.png"}, {"b.assetbundle", "B/2.bytes"}};
    AssetsPathMapping m;
    m.Initialize(mrv::WriteAssetsMap(items));
    EXPECT_EQ(m.GetAssetBundleName("B/2.bytes"), "b.assetbundle");
    EXPECT_EQ(m.Count(), 2u);
}
