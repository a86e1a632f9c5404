// Real content for the manager tests: bundles written by the engine's container writer, scrambled as the
// build stores them, with a manifest bundle, an assets map bundle and a resource map.
#include "assetbundles/asset_bundle_utility.h"
#include "assetbundles/assets_path_mapping.h"
#include "assetbundles/bundle_scramble.h"
#include "assetbundles/res_map.h"
#include "engine/assets/text_asset.h"
#include "engine/bundle/asset_bundle_manifest.h"
#include "engine/bundle/byte_io.h"
#include "engine/bundle/container.h"
#include "manager_fixture.h"

namespace mrv::test {

namespace {
// A writer error fails the running test without stopping it; the bytes are returned as they stand.
std::vector<uint8_t> Build(const engine::ContainerWriter& w) {
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_TRUE(w.Build(out, error)) << error;
    return out;
}
std::string AsString(const std::vector<uint8_t>& b) {
    return std::string(b.begin(), b.end());
}
}  // namespace

// The map is sorted by path, so the assets are added in path order, whatever order the caller
// listed them in.
std::vector<uint8_t> MakeTextBundle(const std::map<std::string, std::string>& textsByAssetPath) {
    engine::ContainerWriter w;
    for (const auto& [path, text] : textsByAssetPath)
        w.Add(engine::AssetType::TextAsset, path, std::vector<uint8_t>(text.begin(), text.end()));
    return Build(w);
}

std::vector<uint8_t> MakeManifestBundle(const engine::ManifestData& manifest) {
    engine::ByteWriter mw;
    manifest.Encode(mw);
    engine::ContainerWriter w;
    w.Add(engine::AssetType::Manifest, "AssetBundleManifest", mw.Take());
    return Build(w);
}

// Each bundle goes through store, which yields its hash for the manifest entry and adds its row to
// the resource map. The manifest and the resource map are written last, once every bundle has
// contributed.
void WriteContent(TempRoots& roots, const std::string& packageName, const std::vector<BundleSpec>& bundles) {
    engine::ManifestData manifest;
    std::vector<ResourcesMapItem> mapItems;
    ResMap resMap;
    auto store = [&](const std::string& fileName, std::vector<uint8_t> bytes) {
        // Hashed before scrambling, so the manifest and the resource map carry the digest of the
        // plain bundle, while the file on disk holds the scrambled bytes.
        engine::Hash128 hash = engine::Hash128::Compute(bytes);
        mrv::ScrambleBundleBytes(bytes);
        resMap.Add(DownloadItem(fileName, hash.ToString(), static_cast<int32_t>(bytes.size()), 0));
        roots.WritePackage(fileName, AsString(bytes));
        return hash;
    };
    for (const auto& spec : bundles) {
        // File, map rows and manifest entry share this converted name. Dependencies are converted
        // in the same way, or lookups by dependency name would miss.
        const std::string file = AssetBundleUtility::ConvertAssetBundleMd5Name(spec.logicalName);
        std::map<std::string, std::string> byAssetPath;
        for (const auto& [packagePath, text] : spec.texts) {
            // The bundle knows a text by its full path, the assets map by its package path:
            // "UI/Login/b.bytes" is stored as "Assets/AssetsPackage/UI/Login/b.bytes".
            byAssetPath[AssetBundleUtility::PackagePathToAssetsPath(packagePath)] = text;
            mapItems.push_back({file, packagePath});
        }
        engine::ManifestData::Bundle entry;
        entry.name = file;
        entry.hash = store(file, MakeTextBundle(byAssetPath));
        for (const auto& dep : spec.deps)
            entry.dependencies.push_back(AssetBundleUtility::ConvertAssetBundleMd5Name(dep));
        manifest.bundles.push_back(std::move(entry));
    }
    AssetsPathMapping mapping;
    // The returned hash is dropped on purpose of counting: the map bundle gets a row in the
    // resource map but no manifest entry, so the manifest's length equals the number of specs.
    store(mapping.AssetbundleName, MakeTextBundle({{mapping.AssetName, mrv::WriteAssetsMap(mapItems)}}));

    roots.WritePackage(packageName,
                       AsString(MakeManifestBundle(manifest)));  // the manifest bundle is stored plain
    roots.WritePackage("res_map.txt", mrv::WriteResMap(resMap));
}

std::vector<BundleSpec> TwoBundles() {
    return {
        {kA, {{"Common/a.bytes", "text of a"}}, {}},
        {kB, {{"UI/Login/b.bytes", "text of b"}, {"UI/Login/c.bytes", "text of c"}}, {kA}},
    };
}

std::string TextOf(const engine::Ref<engine::Object>& o) {
    auto t = o.As<engine::TextAsset>();
    return t ? t->text() : std::string("<none>");
}

}  // namespace mrv::test
