/*
 * Maps a source folder to a cache folder of its own and packs the source into it. SourceBuildFor
 * only computes paths; BuildSource calls it first, then fills the pack options from the result and
 * runs the packer.
 */
#include "apps/mrv/support/source_build.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "apps/mrv/support/host_checks.h"
#include "assetbundles/pack/pack_builder.h"
#include "assetbundles/pack/pack_files.h"

namespace fs = std::filesystem;

namespace mrv::app {

SourceBuild SourceBuildFor(const fs::path& source) {
    std::error_code ec;
    // Relative spellings and symbolic links resolve to one path, so the same source reaches the
    // same cache folder however it was typed.
    fs::path real = fs::weakly_canonical(fs::absolute(source, ec), ec);
    std::string key = real.string();
    // Twelve hex digits keep apart sources that share a folder name, as in "game-" plus the
    // digits.
    std::string hash = pack::Md5Hex(key.data(), key.size()).substr(0, 12);
    fs::path base;
    // A variable that is set but empty counts as unset. The last fallback adds the user id,
    // because the temporary folder is usually shared between users.
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg)
        base = fs::path(xdg) / "mrv";
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = fs::path(home) / ".cache" / "mrv";
    else
        base = fs::temp_directory_path() / ("mrv-cache-" + std::to_string(getuid()));
    SourceBuild b;
    b.cache = base / (real.filename().string() + "-" + hash);
    b.package = b.cache / "package";
    b.server = b.cache / "server";
    b.data = b.cache / "data";
    return b;
}

bool BuildSource(const fs::path& source, SourceBuild& out, std::string& error, bool quiet) {
    // Filled before packing, so the caller has the paths even when the pack fails.
    out = SourceBuildFor(source);
    pack::PackOptions o;
    o.source = source;
    o.packageOut = out.package;
    o.serverOut = out.server;
    o.version = kSourceVersion;
    o.packageName = kSourcePackageName;
    AddHostChecks(o);
    pack::PackSummary summary;
    if (!pack::BuildPack(o, summary, error)) return false;
    if (!quiet)
        std::printf("packed %s: %zu bundles, %zu assets in %.2f s\n", source.string().c_str(),
                    summary.bundles, summary.assets, summary.seconds);
    return true;
}

}  // namespace mrv::app
