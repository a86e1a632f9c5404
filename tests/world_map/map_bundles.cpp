/*
 * Builds a throwaway installation in a temp folder and starts the asset bundle manager on it, so
 * that tests read map files through real bundle loading. SetUp points the engine's two paths at
 * that folder and creates the world whose frames drive everything. A test then calls Install,
 * usually with the output of MapFiles, and steps frames until its loads have answered. MapManager
 * is shared by the whole process, so it is released both before and after a test.
 */
#include "map_bundles.h"

#include <fstream>
#include <random>

#include "assetbundles/asset_bundle_config.h"
#include "assetbundles/asset_bundle_manager.h"
#include "assetbundles/asset_bundle_utility.h"
#include "assetbundles/assets_path_mapping.h"
#include "assetbundles/bundle_scramble.h"
#include "assetbundles/res_map.h"
#include "core/coroutine_system.h"
#include "engine/app/application.h"
#include "engine/base/debug.h"
#include "engine/bundle/asset_bundle_manifest.h"
#include "engine/bundle/byte_io.h"
#include "engine/web/web_poll.h"
#include "support/step_until.h"
#include "world_map/map_files.h"
#include "world_map/map_manager.h"

namespace mrv::test {

namespace {

const char* kPackage = "mappkg";

// A failed build is recorded with EXPECT, since ASSERT cannot be used in a function that returns a
// value; the caller then goes on with whatever bytes were produced.
std::vector<uint8_t> Build(const engine::ContainerWriter& w) {
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_TRUE(w.Build(out, error)) << error;
    return out;
}

void WriteFile(const std::filesystem::path& p, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Built from the iterator range, so zero bytes inside the binary map files are kept.
std::string Str(const std::vector<uint8_t>& b) {
    return std::string(b.begin(), b.end());
}

}  // namespace

std::map<std::string, BundleAsset> MapFiles(const std::string& code) {
    std::vector<uint8_t> cells(24, 0);
    // Cells are stored row by row, index = column + 6 * row: the loop sets 2, 8 and 14, which is
    // column 2 in rows 0 to 2. Index 20 stays 0 and leaves the gap in row 3.
    for (int n = 0; n < 3; ++n) cells[2 + size_t(n) * 6] = 1;
    cells[5] = 6;  // bits 1 and 2 only
    MRV::files::SpotFile spots;
    // The fractional position 5.2, 3.9 is expected to load as cell (5, 3), so the fraction is
    // dropped and not rounded.
    spots.spots = {{1, 0.5f, 0.5f, 0}, {2, 5.2f, 3.9f, 0}};
    spots.links = {{1, 2}};
    return {
        {"MapAttr/" + code + ".nmp.json",
         {engine::AssetType::TextAsset,
          R"({"width":6,"height":4,"objects":[{"X":1,"Y":2,"Image":"a.png","Frames":3},{"X":1,"Y":2,"Image":"b.png"}],
              "bg":[{"TileOffX":1,"TileOffY":2,"SpeedRate":0.5,"Width":30,"Height":20}]})"}},
        {"MapAttr/" + code + ".x.bytes",
         {engine::AssetType::TextAsset, Str(MRV::files::WriteBlockFile(6, 4, cells))}},
        {"MapAttr/" + code + ".fin.bytes",
         {engine::AssetType::TextAsset, Str(MRV::files::WriteSpotFile(spots))}},
        {"MapAttr/alphadata/" + code + ".alpha.bytes",
         {engine::AssetType::TextAsset, Str(MRV::files::WriteAlphaFile({{3, 1, 200}}))}},
    };
}

void MapBundleTest::SetUp() {
    std::random_device rd;
    // The random part of the name keeps test processes running side by side out of each other's
    // folders.
    base =
        std::filesystem::temp_directory_path() / ("mrv_map_" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(base / "pkg" / AssetBundleConfig::AssetBundlesFolderName);
    std::filesystem::create_directories(base / "data" / AssetBundleConfig::AssetBundlesDownloadFolderName);
    engine::Application::SetStreamingAssetsPath((base / "pkg").string());
    engine::Application::SetPersistentDataPath((base / "data").string());
    world = std::make_unique<engine::World>();
    // Background work is polled from the frame loop, so tests have to step frames for answers to
    // arrive.
    world->AddFrameHook(engine::FramePhase::FrameStart, [] { engine::BackgroundPoll::PollAll(); });
    // The listener captures this fixture, so TearDown must remove it before the fixture is
    // destroyed.
    listener = engine::Debug::AddLogListener(
        [this](const std::string& c, const std::string&, engine::LogType) { log.push_back(c); });
    engine::Debug::SetConsoleOutput(false);
    MRV::MapManager::Release();
}

void MapBundleTest::TearDown() {
    // Released first, while the world and the bundle files still exist.
    MRV::MapManager::Release();
    engine::Debug::RemoveLogListener(listener);
    engine::Debug::SetConsoleOutput(true);
    world.reset();
    std::error_code ec;
    // The error_code overload does not throw, so a file that cannot be deleted does not break the
    // teardown.
    std::filesystem::remove_all(base, ec);
}

bool MapBundleTest::RunUntil(const std::function<bool()>& done, int maxFrames) {
    return StepUntil(*world, done, maxFrames);
}

int MapBundleTest::Logged(const std::string& text) const {
    int n = 0;
    // Counts lines, not occurrences: a line holding the text twice adds 1.
    for (const auto& l : log) n += l.find(text) != std::string::npos;
    return n;
}

// A test may call this again: the manifest and resource map are then rewritten to list just the
// new bundles, while earlier bundle files stay on disk.
void MapBundleTest::Install(const BundleSet& bundles) {
    const auto root = base / "pkg" / AssetBundleConfig::AssetBundlesFolderName;
    engine::ManifestData manifest;
    std::vector<ResourcesMapItem> mapItems;
    ResMap resMap;
    auto store = [&](const std::string& fileName, std::vector<uint8_t> bytes) {
        // The hash has to be taken before the bytes are scrambled in place. The manifest and the
        // resource map therefore carry the hash of the plain container, not of the file on disk.
        engine::Hash128 hash = engine::Hash128::Compute(bytes);
        ScrambleBundleBytes(bytes);
        resMap.Add(DownloadItem(fileName, hash.ToString(), int32_t(bytes.size()), 0));
        WriteFile(root / fileName, bytes);
        return hash;
    };
    for (const auto& [logical, assets] : bundles) {
        const std::string file = AssetBundleUtility::ConvertAssetBundleMd5Name(logical);
        engine::ContainerWriter w;
        for (const auto& [packagePath, asset] : assets) {
            // Listed before the listedOnly check, so the path still resolves to this bundle
            // although the asset is not in it.
            mapItems.push_back({file, packagePath});
            if (asset.listedOnly) continue;
            w.Add(asset.type, AssetBundleUtility::PackagePathToAssetsPath(packagePath),
                  std::vector<uint8_t>(asset.bytes.begin(), asset.bytes.end()));
        }
        manifest.bundles.push_back({file, store(file, Build(w)), {}});
    }
    AssetsPathMapping mapping;
    engine::ContainerWriter mw;
    // Written after the loop because it needs the items of all bundles. Its own bundle goes
    // through store, so it gets into the resource map but not into the manifest.
    const std::string map = WriteAssetsMap(mapItems);
    mw.Add(engine::AssetType::TextAsset, mapping.AssetName, std::vector<uint8_t>(map.begin(), map.end()));
    store(mapping.AssetbundleName, Build(mw));

    engine::ByteWriter bw;
    manifest.Encode(bw);
    engine::ContainerWriter manifestBundle;
    manifestBundle.Add(engine::AssetType::Manifest, "AssetBundleManifest", bw.Take());
    WriteFile(root / kPackage, Build(manifestBundle));  // the manifest bundle is stored plain
    // Must follow the last store call, since each call adds an entry to resMap.
    const std::string res = WriteResMap(resMap);
    WriteFile(root / "res_map.txt", std::vector<uint8_t>(res.begin(), res.end()));

    AssetBundleManager::ManifestBundleName = kPackage;
    auto handle = CoroutineSystem::Instance()->CreatCoroutine(AssetBundleManager::Instance()->Initialize());
    // A failed ASSERT leaves Install but not the test that called it.
    ASSERT_TRUE(RunUntil([&] { return handle->isDone(); }));
}

}  // namespace mrv::test
