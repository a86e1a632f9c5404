#pragma once
// `mrv pack`: builds the bundles of a source folder into an application package folder and an update
// server folder. The same input gives the same bytes.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "assetbundles/pack/pack_delta.h"

namespace mrv::pack {

struct PackOptions {
    std::filesystem::path source;      // holds AssetsPackage/ and, optionally, pack.json
    std::filesystem::path packageOut;  // the package's streaming-assets folder
    std::filesystem::path serverOut;   // the update server's resource folder
    std::string version;               // X.Y.Z[...]
    std::string packageName;           // names the manifest bundle
    std::filesystem::path signKey;     // Ed25519 private key (PEM); empty = no "res_map.txt.sig"
    bool allowDowngrade = false;       // pack a version older than the server's target version
    // With `delta.previous` set: compressed forms and patches from earlier versions, and their catalogue.
    DeltaOptions delta;
    // Checks the package name beyond its shape (the host takes it as a channel kind); empty: not checked.
    std::function<bool(const std::string& name, std::string& why)> checkPackageName;
    // Whether a prefab's component type name is one the host can make; empty: not checked.
    std::function<bool(const std::string& type)> isComponentType;
};

struct BundleReport {
    std::string logicalName, fileName;
    uint64_t size = 0;                      // bytes as written
    uint8_t flag = 0;                       // 1: background set
    std::vector<std::string> assets;        // package paths
    std::vector<std::string> dependencies;  // logical names of the direct dependencies
};

struct PackSummary {
    std::size_t bundles = 0;  // content bundles (without the manifest and assets map bundles)
    std::size_t assets = 0;
    uint64_t sourceBytes = 0;
    uint64_t outputBytes = 0;  // bytes of every file written to the package folder
    double seconds = 0;
    bool signedMap = false;   // "res_map.txt.sig" written
    bool deltaBuilt = false;  // the delta catalogue and its forms written
    DeltaSummary delta;
    std::vector<std::string> removed;  // files of an earlier build no longer part of this one
    std::vector<BundleReport> report;  // content bundles in logical-name order
};

// The build report as text: one block per bundle (name, file, size, flag, dependencies, assets).
std::string FormatPackReport(const PackSummary& summary);

// Called after each bundle is written: (done, total, logical name).
using PackProgress = std::function<void(std::size_t, std::size_t, const std::string&)>;

bool BuildPack(const PackOptions& options, PackSummary& summary, std::string& error,
               const PackProgress& progress = {});

// The checks on the command's arguments (version shape, plain package name).
bool CheckPackOptions(const PackOptions& options, std::string& error);

}  // namespace mrv::pack
