// The demo content packs, and every bundle file it gives opens after unscrambling.
#include <gtest/gtest.h>

#include "assetbundles/bundle_scramble.h"
#include "assetbundles/pack/pack_builder.h"
#include "assetbundles/pack/pack_files.h"
#include "assetbundles/res_map.h"
#include "engine/bundle/asset_bundle.h"
#include "temp_roots.h"

namespace fs = std::filesystem;

TEST(PackDemo, DemoContentPacksAndEveryBundleOpens) {
    mrv::test::TempRoots roots;
    mrv::pack::PackOptions o;
    // Uses the real content from the source tree, located through a path set at build time, while
    // both outputs go to a temporary folder.
    o.source = fs::path(MRV_SOURCE_DIR) / "content" / "demo";
    o.packageOut = roots.base / "pkg";
    o.serverOut = roots.base / "srv";
    o.version = "1.0.0";
    o.packageName = "demo";
    mrv::pack::PackSummary s;
    std::string error;
    ASSERT_TRUE(mrv::pack::BuildPack(o, s, error)) << error;
    EXPECT_GT(s.bundles, 0u);
    fs::path root = o.packageOut / "AssetBundles_mrv";
    std::vector<uint8_t> text;
    ASSERT_TRUE(mrv::pack::ReadFileBytes(root / "res_map.txt", text, error));
    mrv::ResMap map;
    ASSERT_TRUE(mrv::ReadResMap(std::string(text.begin(), text.end()), map));
    // The summary counts content bundles only. The resource map also lists the assets map bundle
    // and the manifest bundle, hence the two extra.
    EXPECT_EQ(map.Count(), s.bundles + 2);
    for (const auto& item : map) {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(mrv::pack::ReadFileBytes(root / item.name, bytes, error)) << error;
        // The manifest bundle is named after the package, here "demo", and is stored plain. Its
        // missing suffix tells it apart, and unscrambling it would spoil readable bytes.
        if (item.name.ends_with(".assetbundle")) mrv::UnscrambleBundleBytes(bytes);
        EXPECT_TRUE(engine::AssetBundle::LoadFromMemory(bytes, error)) << item.name << ": " << error;
    }
}
