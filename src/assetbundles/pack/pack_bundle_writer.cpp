/*
 * Converts source files and hands the results to the engine's container writer, which produces the
 * bundle bytes. Prefabs and materials are converted twice: first by AddReferenceDependencies,
 * which keeps only the references and records them in the plan, and later by WriteContentBundle,
 * which keeps only the payloads. The manifest is written from entries the caller collects once the
 * content bundles exist, since it needs their hashes. All results are unscrambled.
 */
#include "assetbundles/pack/pack_bundle_writer.h"

#include "assetbundles/asset_bundle_utility.h"
#include "assetbundles/pack/pack_files.h"
#include "assetbundles/pack/pack_sources.h"
#include "engine/bundle/asset_bundle_manifest.h"
#include "engine/bundle/byte_io.h"
#include "engine/bundle/container.h"

namespace mrv::pack {

// Only adds to directDependencies, so dependencies already in the plan stay. On an error the plan
// may already hold some of the additions.
bool AddReferenceDependencies(PackPlan& plan, std::string& error) {
    for (auto& b : plan.bundles) {
        for (const auto& a : b.assets) {
            SourceKind kind = KindOfFile(a.packagePath);
            // Only these two kinds are searched for references; other sources are not read here.
            if (kind != SourceKind::Prefab && kind != SourceKind::Material) continue;
            std::vector<uint8_t> bytes;
            if (!ReadFileBytes(a.source, bytes, error)) return false;
            std::vector<ConvertedAsset> assets;
            std::vector<std::string> refs;
            if (!ConvertSource(a.packagePath, bytes, assets, refs, error)) return false;
            for (const auto& r : refs) {
                auto it = plan.bundleOfAsset.find(r);
                if (it == plan.bundleOfAsset.end()) {
                    error = a.packagePath + " references " + r + ", which is not in the build";
                    return false;
                }
                // bundleOfAsset gives an index into plan.bundles, so the bundles must not be
                // reordered after the plan is made.
                const auto& target = plan.bundles[it->second];
                // A reference within the same bundle is left out, because CheckDependencyCycles
                // would report a bundle that depends on itself as a cycle. Repeated references to
                // one bundle count once.
                if (target.fileName != b.fileName) b.directDependencies.insert(target.fileName);
            }
        }
    }
    return true;
}

bool WriteContentBundle(const PlannedBundle& bundle, const PackPlan&, std::vector<uint8_t>& out,
                        std::string& error) {
    engine::ContainerWriter w;
    for (const auto& a : bundle.assets) {
        std::vector<uint8_t> bytes;
        if (!ReadFileBytes(a.source, bytes, error)) return false;
        std::vector<ConvertedAsset> assets;
        std::vector<std::string> refs;
        if (!ConvertSource(a.packagePath, bytes, assets, refs, error)) return false;
        std::string assetPath = AssetBundleUtility::PackagePathToAssetsPath(a.packagePath);
        // One source may convert into several assets; they all go in under the same asset path,
        // each with its own type.
        for (auto& c : assets) w.Add(c.type, assetPath, std::move(c.payload));
    }
    if (!w.Build(out, error)) {
        // The container's message does not come with the bundle's name, so it is put in front.
        error = bundle.logicalName + ": " + error;
        return false;
    }
    return true;
}

bool WriteTextBundle(const std::string& assetPath, const std::string& text, std::vector<uint8_t>& out,
                     std::string& error) {
    engine::ContainerWriter w;
    w.Add(engine::AssetType::TextAsset, assetPath, std::vector<uint8_t>(text.begin(), text.end()));
    return w.Build(out, error);
}

bool WriteManifestBundle(const std::vector<ManifestEntry>& entries, std::vector<uint8_t>& out,
                         std::string& error) {
    engine::ManifestData m;
    for (const auto& e : entries) {
        // Expects the MD5 text from ManifestEntry; a hash that does not parse as valid stops the
        // build here with the file's name.
        engine::Hash128 h = engine::Hash128::Parse(e.hashHex);
        if (!h.isValid()) {
            error = "bad content hash for " + e.fileName;
            return false;
        }
        m.bundles.push_back({e.fileName, h, e.direct});
    }
    // Checked before encoding, so no bytes are produced from a manifest that fails validation.
    if (!m.Validate(error)) return false;
    engine::ByteWriter rec;
    m.Encode(rec);
    engine::ContainerWriter w;
    w.Add(engine::AssetType::Manifest, "AssetBundleManifest", rec.Take());
    return w.Build(out, error);
}

}  // namespace mrv::pack
