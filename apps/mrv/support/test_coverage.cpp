/*
 * Merges recorded line counts with the game's scripts on disk and writes the result as an lcov
 * trace. WriteScriptCoverage walks the scripts, uses ChunkName to find the key under which each
 * one's counts were recorded, and lays those counts over the script's list of code lines. A script
 * that never ran therefore still appears, with zeros.
 */
#include "apps/mrv/support/test_coverage.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "devtools/chunk_lines.h"

namespace fs = std::filesystem;

namespace mrv::app {

namespace {

// The chunk name `require` gives a script at this path under AssetsPackage/: the module's path below its
// package folder (the script loader's folders), "@" first.
std::string ChunkName(const std::string& packagePath) {
    // "MapA/Demo/Map.lua.bytes" becomes "@Demo/Map.lua". The result must match the keys of
    // `counts` exactly, or the script looks as if it never ran.
    for (const char* folder : {"UIPackages/Login/", "aulgifnoc/", "MapA/"}) {
        std::string f = folder;
        if (packagePath.compare(0, f.size(), f) == 0) {
            std::string rest = packagePath.substr(f.size());
            return "@" + rest.substr(0, rest.size() - 6);  // without ".bytes"
        }
    }
    return "";
}

}  // namespace

bool WriteScriptCoverage(const std::string& out, const std::string& src,
                         const std::map<std::string, devtools::LineCounts>& counts, std::string& error) {
    fs::path assets = fs::path(src) / "AssetsPackage";
    std::vector<fs::path> scripts;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(assets, ec); !ec && it != fs::end(it); it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (it->is_regular_file(ec) && name.size() > 10 &&
            name.compare(name.size() - 10, 10, ".lua.bytes") == 0)
            scripts.push_back(it->path());
    }
    // Directory order is unspecified; sorting gives the same trace for the same input.
    std::sort(scripts.begin(), scripts.end());
    std::vector<devtools::FileCoverage> files;
    for (const fs::path& script : scripts) {
        std::string chunk = ChunkName(fs::relative(script, assets, ec).generic_string());
        // Scripts outside the three folders have no chunk name and are left out.
        if (chunk.empty()) continue;
        std::ifstream in(script, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        devtools::FileCoverage f;
        f.path = fs::absolute(script, ec).lexically_normal().string();
        auto code = devtools::CodeLines(text.str(), chunk);
        auto ran = counts.find(chunk);
        // Zeros go in first and real counts overwrite them. When no code lines could be found,
        // only lines that ran are listed.
        if (code)
            for (int line : *code) f.lines[line] = 0;
        if (ran != counts.end())
            for (size_t line = 1; line < ran->second.size(); ++line)
                if (ran->second[line]) f.lines[static_cast<int>(line)] = ran->second[line];
        files.push_back(std::move(f));
    }
    std::ofstream o(out, std::ios::binary | std::ios::trunc);
    o << devtools::LcovTrace(files);
    // Closing flushes the buffer, so a write that fails only then is still caught by the check
    // below.
    o.close();
    if (!o) {
        error = "cannot write " + out;
        return false;
    }
    return true;
}

}  // namespace mrv::app
