// Tree copies of PackTool (the packing side).
#include <filesystem>
#include <functional>
#include <system_error>

#include "core/game_utility_files.h"
#include "core/logger.h"
#include "util/pack_tool.h"

namespace fs = std::filesystem;

namespace {

// The size test comes first because the unsigned subtraction would wrap for a short path. An empty
// tail matches every path.
bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool CopyOne(const fs::path& from, const fs::path& to, bool overwrite) {
    std::error_code ec;
    std::string err;
    // symlink_status does not follow links, so even a dangling link at the target counts as an
    // existing file.
    if (!overwrite && fs::exists(fs::symlink_status(to, ec))) {
        err = "The file '" + to.string() + "' already exists.";
    } else if (mrv::AtomicCopyFile(from.string(), to.string(), &err)) {
        return true;
    }
    Logger::LogError("copy failed! from = {0}, to = {1} with err = {2}", from.string(), to.string(), err);
    return false;
}

// How many times a file is copied: 1 for every copy, or the number of endings it matches.
using Times = std::function<int(const std::string& fullPath)>;

bool Walk(const fs::path& src, const fs::path& dst, bool overwrite, const Times& times) {
    std::error_code ec;
    // A source that is missing or not a folder counts as success, and the destination is not
    // created.
    if (!fs::is_directory(src, ec)) return true;
    fs::create_directories(dst, ec);
    if (ec) {
        Logger::LogError("copy failed! cannot create {0} with err = {1}", dst.string(), ec.message());
        return false;
    }
    // The listing is completed before copying starts, so a listing error stops the walk before any
    // file of this folder is copied.
    std::vector<fs::path> files, dirs;
    for (fs::directory_iterator it(src, ec), end; !ec && it != end; it.increment(ec)) {
        // A link to a folder is not followed and is left out, while is_regular_file does follow
        // links, so a link to a file is copied.
        const auto type = it->symlink_status(ec).type();
        if (type == fs::file_type::directory)
            dirs.push_back(it->path());
        else if (it->is_regular_file(ec))
            files.push_back(it->path());
    }
    if (ec) {
        Logger::LogError("copy failed! cannot list {0} with err = {1}", src.string(), ec.message());
        return false;
    }
    for (const auto& f : files) {
        // A count of 0 skips the file. With channel ".mp4", "a.mp4" matches two endings and is
        // copied twice, and the second copy needs overwrite.
        for (int n = times(f.string()); n > 0; --n)
            if (!CopyOne(f, dst / f.filename(), overwrite)) return false;
    }
    for (const auto& d : dirs)
        if (!Walk(d, dst / d.filename(), overwrite, times)) return false;
    return true;
}

}  // namespace

bool PackTool::CopyDirectory(const std::string& SourcePath, const std::string& DestinationPath,
                             bool overwriteexisting) {
    return Walk(SourcePath, DestinationPath, overwriteexisting, [](const std::string&) { return 1; });
}

bool PackTool::CopyAssetBundleDirectory(const std::string& SourcePath, const std::string& DestinationPath,
                                        bool overwriteexisting, const std::string& channel) {
    const std::string endings[] = {".assetbundle", ".mp4", channel, "package_name.bytes",
                                   "assetbundls_size.bytes"};
    // Only files are filtered: Walk creates each subfolder even when nothing in it matches.
    return Walk(SourcePath, DestinationPath, overwriteexisting, [&](const std::string& full) {
        int n = 0;
        for (const auto& e : endings) n += EndsWith(full, e) ? 1 : 0;
        return n;
    });
}
