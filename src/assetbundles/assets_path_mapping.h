#pragma once
// The assets map: which bundle file holds which asset (by package path).
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct ResourcesMapItem {
    std::string assetbundleName;
    std::string assetName;
};

class AssetsPathMapping {
  public:
    static constexpr const char* PATTREN = ",";

    AssetsPathMapping();

    // Replaces the whole map by the one in `content`; an empty content leaves it as it was. A repeated
    // package path is logged and stops the reading; the lines before it stay.
    void Initialize(std::string_view content);

    bool MapAssetPath(std::string_view assetPath, std::string& assetbundleName, std::string& assetName) const;
    // Shared empty list for an unknown bundle; callers must not change it.
    const std::vector<std::string>& GetAllAssetNames(std::string_view assetbundleName) const;
    std::optional<std::string> GetAssetBundleName(std::string_view assetName) const;

    std::size_t Count() const { return pathLookup.size(); }

    std::string AssetName;
    std::string AssetbundleName;

  private:
    std::unordered_map<std::string, ResourcesMapItem> pathLookup;
    std::unordered_map<std::string, std::vector<std::string>> assetsLookup;
    std::unordered_map<std::string, std::string> assetbundleLookup;
    static const std::vector<std::string> emptyList;
};

namespace mrv {
// One "bundle,packagepath" line per asset, in the given order (the build side).
std::string WriteAssetsMap(const std::vector<ResourcesMapItem>& items);
}  // namespace mrv
