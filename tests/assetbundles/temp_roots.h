/*
 * Gives a test its own folder tree on disk and removes it when the object goes out of scope. The
 * constructor creates the folders and then points the engine's Application paths at them, so the
 * object must outlive the code that reads those paths. Write takes a full path, and the two other
 * writers add a name to the package or the download folder first.
 */
#pragma once
// A package folder and a data folder in a fresh temp directory, set as the engine's two folders.
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "assetbundles/asset_bundle_config.h"
#include "engine/app/application.h"

namespace mrv::test {

struct TempRoots {
    std::filesystem::path base;
    std::string streaming, persistent, package, download;

    TempRoots() {
        std::random_device rd;
        // Two random numbers keep test processes that run at the same time apart.
        base = std::filesystem::temp_directory_path() /
               ("mrv_ab_" + std::to_string(rd()) + "_" + std::to_string(rd()));
        std::filesystem::create_directories(base / "pkg" / AssetBundleConfig::AssetBundlesFolderName);
        std::filesystem::create_directories(base / "data" /
                                            AssetBundleConfig::AssetBundlesDownloadFolderName);
        streaming = (base / "pkg").string();
        persistent = (base / "data").string();
        package = streaming + "/" + AssetBundleConfig::AssetBundlesFolderName;
        download = persistent + "/" + AssetBundleConfig::AssetBundlesDownloadFolderName;
        engine::Application::SetStreamingAssetsPath(streaming);
        engine::Application::SetPersistentDataPath(persistent);
    }
    ~TempRoots() {
        std::error_code ec;
        // The error_code overload does not throw on a file system error, which would end the
        // process if it left a destructor.
        std::filesystem::remove_all(base, ec);
    }
    static void Write(const std::string& path, const std::string& bytes) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // The temporary stream closes at the end of this statement, so the file is complete when
        // Write returns.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    void WritePackage(const std::string& name, const std::string& bytes) {
        Write(package + "/" + name, bytes);
    }
    void WriteDownload(const std::string& name, const std::string& bytes) {
        Write(download + "/" + name, bytes);
    }
};

}  // namespace mrv::test
