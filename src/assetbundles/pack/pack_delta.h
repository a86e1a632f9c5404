#pragma once
// The smaller forms of a new version's files for the update server: every changed file zstd-compressed and
// patches from the same file of earlier versions, listed in the delta catalogue beside "res_map.txt".
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace mrv::pack {

struct DeltaOptions {
    std::filesystem::path previous;  // an update server folder holding earlier "vX.Y.Z" folders
    int keep = 3;                    // patches from this many earlier versions
    int level = 19;                  // zstd level
};

struct DeltaFileReport {
    std::string name;
    uint64_t size = 0;
    uint64_t zsize = 0;  // 0: no compressed form
    // Per earlier version that held another copy: the version and the patch size (0: not kept).
    std::vector<std::pair<std::string, uint64_t>> patches;
};

struct DeltaSummary {
    std::vector<std::string> versions;  // the earlier versions patched from, newest first
    std::vector<DeltaFileReport> files;
    size_t patchesKept = 0;
};

// Makes the forms of `files` (every file "res_map.txt" lists, by name, as written) and the catalogue bound
// to `resMap` (the text of the new "res_map.txt"). The files to write into the version folder go to `out`
// by name; the catalogue among them, and its signature when `privateKey` is given.
bool BuildDeltaForms(const DeltaOptions& options, const std::string& version,
                     const std::map<std::string, const std::vector<uint8_t>*>& files,
                     const std::string& resMap, const std::string& privateKey,
                     std::map<std::string, std::vector<uint8_t>>& out, DeltaSummary& summary,
                     std::string& error);

// The earlier versions in `serverFolder` ("vX.Y.Z" folders holding a "res_map.txt") older than `version`,
// newest first.
std::vector<std::string> EarlierVersions(const std::filesystem::path& serverFolder,
                                         const std::string& version);

}  // namespace mrv::pack
