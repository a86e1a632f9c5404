#pragma once
// The bundle manifest: every bundle of a build with its content hash and its direct dependencies, stored
// as the asset "AssetBundleManifest" of the manifest bundle. All names are bundle file names.
#include <string>
#include <string_view>
#include <vector>

#include "engine/bundle/hash128.h"
#include "engine/scene/object.h"

namespace engine {

class ByteReader;
class ByteWriter;

struct ManifestData {
    struct Bundle {
        std::string name;
        Hash128 hash;
        std::vector<std::string> dependencies;  // direct ones, in build order
    };
    std::vector<Bundle> bundles;

    static constexpr size_t kMaxBundles = 65536;
    void Encode(ByteWriter& w) const;
    bool Decode(ByteReader& r, std::string& error);
    // Names unique and non-empty; every dependency a listed bundle other than itself.
    bool Validate(std::string& error) const;
};

class AssetBundleManifest : public Object {
  public:
    explicit AssetBundleManifest(ManifestData data);

    std::vector<std::string> GetAllAssetBundles() const;
    // Builds here carry no variants: always empty.
    std::vector<std::string> GetAllAssetBundlesWithVariant() const { return {}; }
    // The zero hash for a name the manifest does not list.
    Hash128 GetAssetBundleHash(std::string_view name) const;
    std::vector<std::string> GetDirectDependencies(std::string_view name) const;
    // Transitive, nearest first, each once, never the bundle itself (cycles are cut).
    std::vector<std::string> GetAllDependencies(std::string_view name) const;
    const ManifestData& data() const { return data_; }

  private:
    const ManifestData::Bundle* Find(std::string_view name) const;
    ManifestData data_;
};

}  // namespace engine
