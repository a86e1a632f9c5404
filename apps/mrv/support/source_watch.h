#pragma once
// `mrv run --src DIR --watch`: notices changed source files, packs the source again and puts changed
// scripts into the running host (the asset cache, then `LuaManager.ReloadScript` of a loaded module);
// other changed files leave the caches, so that the next load reads the repacked bundle.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>

namespace mrv::app {

// The module a script's package path is required as ("MapA/Demo/Map.lua.bytes" -> "Demo.Map",
// "UIPackages/Login/Launcher/LauncherMain.lua.bytes" -> "Launcher.LauncherMain"); empty for a file the
// script loader never reads.
std::string ModuleOfScript(const std::string& packagePath);

// Puts a changed script into the asset cache; when its module is loaded in the Lua environment, runs it
// again through ReloadScript. Returns the module when it was reloaded, else empty.
std::string ReloadChangedScript(const std::string& packagePath, const std::string& bytes);

// Drops a changed asset from the asset cache and unloads the bundle that holds it, so that the next load
// reads the repacked bundle file. Returns that bundle's file name, empty when no bundle holds the asset.
std::string RefreshChangedAsset(const std::string& packagePath);
// Reads the package's assets map again (files were added or removed). False when it cannot be read.
bool ReloadAssetsMap();

class SourceWatch {
  public:
    explicit SourceWatch(std::filesystem::path source, int framesBetweenScans = 30);
    // Called once a frame; scans every framesBetweenScans calls.
    void Poll();
    // Scans now; returns how many files changed (added, changed or removed).
    int ScanNow();

  private:
    using Stamp = std::pair<int64_t, uint64_t>;  // modification time, size
    std::map<std::string, Stamp> Snapshot() const;

    std::filesystem::path source_;
    int every_;
    int counter_ = 0;
    std::map<std::string, Stamp> files_;
};

}  // namespace mrv::app
