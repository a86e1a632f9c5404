#pragma once
// The dependency graph of all bundles: the engine's bundle manifest, loaded from the manifest bundle.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/bundle/asset_bundle.h"

class Manifest {
  public:
    static constexpr const char* assetName = "AssetBundleManifest";

    Manifest();

    void LoadFromAssetbundle(const engine::Ref<engine::AssetBundle>& assetbundle);
    engine::Ref<engine::AssetBundleManifest> assetbundleManifest() const { return manifest; }
    int Length() const;

    std::vector<std::string> GetAllAssetBundleNames() const;
    std::vector<std::string> GetAllAssetBundlesWithVariant() const;
    std::vector<std::string> GetDirectDependencies(const std::string& name) const;
    std::vector<std::string> GetAllDependencies(const std::string& name) const;
    engine::Hash128 GetAssetBundleHash(const std::string& name) const;
    // Names that `other` has and this one lacks or holds with another hash.
    std::vector<std::string> CompareTo(const Manifest& other) const;

    void SaveBytes(std::vector<uint8_t> bytes) { manifestBytes = std::move(bytes); }
    bool SaveToDiskCahce() const;

    std::string AssetbundleName;
    engine::Ref<engine::AssetBundleManifest> manifest;
    std::vector<uint8_t> manifestBytes;
};
