#pragma once
// `mrv pack`: builds the bundles of a source folder into an application package folder and an update
// server folder. The same input gives the same bytes.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace mrv::pack {

struct PackOptions {
    std::filesystem::path source;      // holds AssetsPackage/ and, optionally, pack.json
    std::filesystem::path packageOut;  // the package's streaming-assets folder
    std::filesystem::path serverOut;   // the update server's resource folder
    std::string version;               // X.Y.Z[...]
    std::string packageName;           // names the manifest bundle
    std::filesystem::path signKey;     // Ed25519 private key (PEM); empty = no "res_map.txt.sig"
};

struct PackSummary {
    std::size_t bundles = 0;  // content bundles (without the manifest and assets map bundles)
    std::size_t assets = 0;
    uint64_t sourceBytes = 0;
    uint64_t outputBytes = 0;  // bytes of every file written to the package folder
    double seconds = 0;
    bool signedMap = false;  // "res_map.txt.sig" written
};

// Called after each bundle is written: (done, total, logical name).
using PackProgress = std::function<void(std::size_t, std::size_t, const std::string&)>;

bool BuildPack(const PackOptions& options, PackSummary& summary, std::string& error,
               const PackProgress& progress = {});

// The checks on the command's arguments (version shape, plain package name).
bool CheckPackOptions(const PackOptions& options, std::string& error);

}  // namespace mrv::pack
