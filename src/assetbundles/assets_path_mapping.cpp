/*
 * Parses a text of "bundle,asset" lines into three look-up tables: asset to item, bundle to its
 * assets, and asset to bundle name. Initialize fills them together, and the const methods just
 * read them with exact, case-sensitive keys.
 */
#include "assetbundles/assets_path_mapping.h"

#include "assetbundles/asset_bundle_config.h"
#include "assetbundles/asset_bundle_utility.h"
#include "assetbundles/text_split.h"
#include "core/logger.h"

// Lets GetAllAssetNames return a reference for an unknown bundle too.
const std::vector<std::string> AssetsPathMapping::emptyList;

// AssetbundleName is computed from AssetName, so AssetName has to be declared first in the class.
AssetsPathMapping::AssetsPathMapping()
    : AssetName(AssetBundleUtility::PackagePathToAssetsPath(AssetBundleConfig::AssetsPathMapFileName)),
      AssetbundleName(AssetBundleUtility::AssetBundlePathToAssetBundleName(AssetName).value_or("")) {}

void AssetsPathMapping::Initialize(std::string_view content) {
    // Empty content keeps the old tables; other content replaces them entirely.
    if (content.empty()) return;
    pathLookup.clear();
    assetsLookup.clear();
    assetbundleLookup.clear();

    std::size_t lineNo = 0;
    bool stop = false;
    mrv::ForEachLine(content, [&](std::string_view line) {
        // Counted before lines are skipped, so the logged number matches the file.
        ++lineNo;
        if (stop) return;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // "\r\n" line ends
        if (line.empty()) return;
        std::string_view f1, f2;
        if (!mrv::FirstTwoFields(line, ',', f1, f2)) return;
        std::string ab(f1), asset(f2);
        if (pathLookup.contains(asset)) {
            Logger::LogError("AssetsMap: repeated asset path \"{0}\" at line {1}; the rest is not read",
                             asset, lineNo);
            // The callback cannot end the walk, so this flag skips the remaining lines. Entries
            // read before the repeat stay.
            stop = true;
            return;
        }
        pathLookup.emplace(asset, ResourcesMapItem{ab, asset});
        // Package paths are unique (checked above), so the list never needs a repeat check.
        assetsLookup[ab].push_back(asset);
        assetbundleLookup.emplace(asset, ab);
    });
}

bool AssetsPathMapping::MapAssetPath(std::string_view assetPath, std::string& assetbundleName,
                                     std::string& assetName) const {
    auto it = pathLookup.find(std::string(assetPath));
    if (it == pathLookup.end()) {
        assetbundleName.clear();
        assetName.clear();
        return false;
    }
    assetbundleName = it->second.assetbundleName;
    assetName = it->second.assetName;
    return true;
}

// The reference holds until Initialize next clears the tables.
const std::vector<std::string>& AssetsPathMapping::GetAllAssetNames(std::string_view assetbundleName) const {
    auto it = assetsLookup.find(std::string(assetbundleName));
    return it == assetsLookup.end() ? emptyList : it->second;
}

std::optional<std::string> AssetsPathMapping::GetAssetBundleName(std::string_view assetName) const {
    auto it = assetbundleLookup.find(std::string(assetName));
    if (it == assetbundleLookup.end()) return std::nullopt;
    return it->second;
}

namespace mrv {

// Writes the form Initialize reads. Nothing is quoted, so a comma in a bundle name would shift the
// fields.
std::string WriteAssetsMap(const std::vector<ResourcesMapItem>& items) {
    std::string out;
    for (const auto& i : items) out += i.assetbundleName + "," + i.assetName + "\n";
    return out;
}

}  // namespace mrv
