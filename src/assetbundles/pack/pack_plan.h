#pragma once
// Which bundle each source file goes into: a walk of SRC/AssetsPackage under the config's rules, in a
// fixed (sorted) order so that a build of unchanged input is the same build.
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "assetbundles/pack/pack_config.h"

namespace mrv::pack {

struct PlannedAsset {
    std::string packagePath;       // "UIPackages/Login/Main.prefab"
    std::filesystem::path source;  // file on disk
    uint64_t size = 0;
};

struct PlannedBundle {
    std::string logicalName;                   // "uipackages.login.assetbundle"
    std::string fileName;                      // md5 of the logical name + ".assetbundle"
    std::vector<PlannedAsset> assets;          // sorted by package path
    std::set<std::string> directDependencies;  // bundle file names
};

struct PackPlan {
    std::vector<PlannedBundle> bundles;                // sorted by logical name
    std::map<std::string, std::size_t> bundleOfAsset;  // package path -> index in bundles
    uint64_t totalSourceBytes = 0;

    const PlannedBundle* FindByLogicalName(const std::string& logical) const;
    std::size_t AssetCount() const { return bundleOfAsset.size(); }
};

// Scans `assetsRoot` (SRC/AssetsPackage). Config dependencies are added here; prefab references are added
// by the builder. False with a message when the input cannot be packed as asked.
bool MakePackPlan(const std::filesystem::path& assetsRoot, const PackConfig& config, PackPlan& plan,
                  std::string& error);

// Transitive dependencies of every bundle (file names, sorted, without the bundle itself).
void AllDependencies(const PackPlan& plan, std::map<std::string, std::vector<std::string>>& out);

}  // namespace mrv::pack
