#pragma once
// What the content build writes into bundles, on top of the engine's bundle writer: a content bundle from
// source files, a one-text-asset bundle, and the manifest bundle.
#include <cstdint>
#include <string>
#include <vector>

#include "assetbundles/pack/pack_plan.h"

namespace mrv::pack {

struct ManifestEntry {
    std::string fileName;
    std::string hashHex;  // 32 hex digits: the MD5 of the bundle's unscrambled bytes
    std::vector<std::string> direct;
    std::vector<std::string> all;
};

// Adds the bundles that the prefabs of each bundle reference to its direct dependencies. False with a
// message on an unreadable prefab or a reference to an asset outside the build.
bool AddReferenceDependencies(PackPlan& plan, std::string& error);
// Bundle bytes (unscrambled) of one planned bundle, its assets named by asset path.
bool WriteContentBundle(const PlannedBundle& bundle, const PackPlan& plan, std::vector<uint8_t>& out,
                        std::string& error);
bool WriteTextBundle(const std::string& assetPath, const std::string& text, std::vector<uint8_t>& out,
                     std::string& error);
bool WriteManifestBundle(const std::vector<ManifestEntry>& entries, std::vector<uint8_t>& out,
                         std::string& error);

}  // namespace mrv::pack
