#pragma once
// A world on the virtual clock, the two bundle roots in a temp folder, real bundle files written by the
// bundle writer (scrambled as the build does), and a record of the engine log.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "assetbundles/asset_bundle_manager.h"
#include "assetbundles/asset_bundle_utility.h"
#include "engine/base/debug.h"
#include "engine/bundle/asset_bundle_manifest.h"
#include "engine/scene/world.h"
#include "engine/web/web_poll.h"
#include "temp_roots.h"

namespace mrv::test {

// One bundle to write: text assets by package path, and the bundles it depends on (logical names).
struct BundleSpec {
    std::string logicalName;
    std::map<std::string, std::string> texts;
    std::vector<std::string> deps;
};

// Bytes of a bundle holding the given text assets (asset path -> text), unscrambled.
std::vector<uint8_t> MakeTextBundle(const std::map<std::string, std::string>& textsByAssetPath);
// Bytes of a manifest bundle (stored plain) listing the given bundles.
std::vector<uint8_t> MakeManifestBundle(const engine::ManifestData& manifest);
// Writes the bundles, the manifest bundle, the assets map bundle and res_map.txt into the package root.
void WriteContent(TempRoots& roots, const std::string& packageName, const std::vector<BundleSpec>& bundles);

// The content most tests start from: A holds one text, B holds two and depends on A.
inline const std::string kA = "common.assetbundle";
inline const std::string kB = "ui.login.assetbundle";
std::vector<BundleSpec> TwoBundles();
// The text of a text asset, or "<none>".
std::string TextOf(const engine::Ref<engine::Object>& o);

class ManagerTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    AssetBundleManager& mgr() { return *AssetBundleManager::Instance(); }
    static std::string Md5(const std::string& logical) {
        return AssetBundleUtility::ConvertAssetBundleMd5Name(logical);
    }
    void Frame() { world->Step(); }
    // Steps frames until `done` holds. Frames spent waiting on file or network work of the background
    // threads do not count towards `maxFrames` (bounded by a generous wall-clock guard instead).
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 2000);
    // Runs Initialize to its end.
    void Boot(const std::string& packageName = "testpkg");
    bool Logged(const std::string& line) const;

    std::unique_ptr<engine::World> world;
    std::unique_ptr<TempRoots> roots;
    std::vector<std::string> log;
    uint64_t listener = 0;
    uint64_t pollHook = 0;
};

}  // namespace mrv::test
