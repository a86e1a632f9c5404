#pragma once
// Reading a built content folder for the inspection commands (`mrv bundle ls`, `mrv diff`): the resource
// map, the assets map and the manifest, with bundle file names resolved to logical names.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/bundle/container.h"

namespace mrv::app {

struct CatalogEntry {
    std::string name, md5, logical;  // logical: empty when it cannot be resolved
    uint64_t size = 0;
    int flag = 0;
    std::vector<std::string> assets;        // package paths (from the assets map)
    std::vector<std::string> dependencies;  // bundle file names (from the manifest)
};

struct Catalog {
    std::filesystem::path root;  // the folder holding res_map.txt
    std::map<std::string, CatalogEntry> entries;
    std::string LogicalOrFile(const std::string& fileName) const;
};

// `path` is a package folder, its AssetBundles_mrv folder or a server version folder. False with a reason.
bool ReadCatalog(const std::filesystem::path& path, Catalog& out, std::string& error);

// The logical bundle name whose bundle file name is `fileName`, found among the names the build could
// have made from the bundle's asset paths (the files themselves and each of their folders); empty if none.
std::string ResolveLogicalName(const std::string& fileName, const std::vector<std::string>& packagePaths);

// A bundle file (scrambled as stored) opened. False with a reason.
bool OpenBundleFile(const std::filesystem::path& file, engine::Container& out, std::string& error);

}  // namespace mrv::app
