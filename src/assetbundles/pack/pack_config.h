#pragma once
// The content build's rules, read from "pack.json" in the source folder (every key optional).
#include <map>
#include <string>
#include <vector>

namespace mrv::pack {

enum class BundleMode {
    Folder,  // each folder is one bundle of the files directly in it (the default)
    Single,  // the folder and everything below it is one bundle
    File,    // each file below the folder is a bundle of its own
};

struct BundleRule {
    std::string folder;  // package path of a folder ("UIPackages/Login"); "" is the whole package
    BundleMode mode = BundleMode::Folder;
};

struct PackConfig {
    std::vector<BundleRule> rules;
    // Logical bundle name -> logical names of bundles it needs beyond what its prefabs reference.
    std::map<std::string, std::vector<std::string>> dependencies;
    // Logical bundle names (or prefixes ending in "*") flagged 1 (background set) in the resource map.
    std::vector<std::string> background;
    // Name of the target version file at the top of the server folder.
    std::string versionFile = "version.txt";
    // Files ignored when scanning (file names, or suffixes starting with "*").
    std::vector<std::string> ignore{".DS_Store", "*.meta"};

    // The rule of the longest matching folder (the default Folder rule when none matches).
    BundleMode ModeFor(const std::string& folderPackagePath, std::string* ruleFolder) const;
    bool IsBackground(const std::string& logicalName) const;
    bool IsIgnored(const std::string& fileName) const;
};

// The rules the boot needs unless the config names those folders itself: "MapA" and "UIPackages/Login"
// each one whole bundle.
void AddDefaultRules(PackConfig& config);

// Reads the config; a missing file gives the defaults. False with a message on a malformed file.
bool LoadPackConfig(const std::string& path, PackConfig& out, std::string& error);

}  // namespace mrv::pack
