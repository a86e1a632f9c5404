/*
 * Wraps the engine's bundle manifest so that callers can ask for names, dependencies and hashes
 * before one has been read: each query then gives an empty or zero result. LoadFromAssetbundle
 * fills the graph, while the raw bytes for the disk copy arrive separately through SaveBytes and
 * are written by SaveToDiskCahce.
 */
#include "assetbundles/manifest.h"

#include <algorithm>

#include "assetbundles/asset_bundle_manager.h"
#include "assetbundles/asset_bundle_utility.h"
#include "core/game_utility.h"
#include "core/logger.h"

Manifest::Manifest() : AssetbundleName(AssetBundleManager::ManifestBundleName) {}

void Manifest::LoadFromAssetbundle(const engine::Ref<engine::AssetBundle>& assetbundle) {
    // A null bundle returns before the assignment below, so a manifest read earlier stays in
    // place. A bundle without the manifest asset, by contrast, replaces it with an empty one.
    if (!assetbundle) {
        Logger::LogError("Manifest LoadFromAssetbundle assetbundle null!");
        return;
    }
    manifest = assetbundle->LoadAsset(assetName).As<engine::AssetBundleManifest>();
    if (!manifest)
        Logger::LogError("Manifest LoadFromAssetbundle: {0} holds no {1}", AssetbundleName, assetName);
}

int Manifest::Length() const {
    return manifest ? static_cast<int>(manifest->GetAllAssetBundles().size()) : 0;
}

std::vector<std::string> Manifest::GetAllAssetBundleNames() const {
    return manifest ? manifest->GetAllAssetBundles() : std::vector<std::string>{};
}

std::vector<std::string> Manifest::GetAllAssetBundlesWithVariant() const {
    return manifest ? manifest->GetAllAssetBundlesWithVariant() : std::vector<std::string>{};
}

std::vector<std::string> Manifest::GetDirectDependencies(const std::string& name) const {
    return manifest ? manifest->GetDirectDependencies(name) : std::vector<std::string>{};
}

std::vector<std::string> Manifest::GetAllDependencies(const std::string& name) const {
    return manifest ? manifest->GetAllDependencies(name) : std::vector<std::string>{};
}

engine::Hash128 Manifest::GetAssetBundleHash(const std::string& name) const {
    return manifest ? manifest->GetAssetBundleHash(name) : engine::Hash128{};
}

std::vector<std::string> Manifest::CompareTo(const Manifest& other) const {
    std::vector<std::string> result;
    if (!other.manifest) return result;
    const std::vector<std::string> mine = GetAllAssetBundleNames();
    // With a:1, b:2 here and a:1, b:3, c:4 in other, the result is b, c, in other's order. If this
    // graph is empty, every name of other is returned.
    for (const auto& name : other.GetAllAssetBundleNames()) {
        bool same = std::find(mine.begin(), mine.end(), name) != mine.end() &&
                    GetAssetBundleHash(name) == other.GetAssetBundleHash(name);
        if (!same) result.push_back(name);
    }
    return result;
}

bool Manifest::SaveToDiskCahce() const {
    // Without kept bytes nothing is written, so a file already on disk is not overwritten with an
    // empty one.
    if (manifestBytes.empty()) return false;
    return GameUtility::SafeWriteAllBytes(AssetBundleUtility::GetPersistentDataPath(AssetbundleName),
                                          manifestBytes);
}
