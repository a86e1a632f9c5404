#pragma once
// Content run straight from its source folder: packed with the rules of `mrv pack` into a cache folder of
// its own (outside the source), so `mrv run --src` and `mrv test` need no packing by hand.
#include <filesystem>
#include <string>

namespace mrv::app {

struct SourceBuild {
    std::filesystem::path cache;    // the cache folder of this source folder
    std::filesystem::path package;  // cache/package: what `mrv run --package` would take
    std::filesystem::path server;   // cache/server
    std::filesystem::path data;     // cache/data: the default data folder
};

// The package name a source build uses: the one channel kind of this build.
inline constexpr const char* kSourcePackageName = "Test";
inline constexpr const char* kSourceVersion = "1.0.0";

// Where the build of `source` goes ($XDG_CACHE_HOME/mrv/src-<hash of its path>, else ~/.cache/...).
SourceBuild SourceBuildFor(const std::filesystem::path& source);
// Packs `source` into its cache folder. False with the pack error.
bool BuildSource(const std::filesystem::path& source, SourceBuild& out, std::string& error,
                 bool quiet = true);

}  // namespace mrv::app
