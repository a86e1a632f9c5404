// Path text, listings and folders of GameUtility; reads and writes are in game_utility_io.cpp.
#include "core/game_utility.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/game_utility_files.h"
#include "core/logger.h"
#include "engine/app/application.h"

namespace fs = std::filesystem;

namespace {

std::string Replace(std::string_view s, char from, char to) {
    std::string out(s);
    std::replace(out.begin(), out.end(), from, to);
    return out;
}

// Wildcard match of a whole name: "*" any run (also empty), "?" one character.
bool WildcardMatch(std::string_view name, std::string_view pattern) {
    // Remembers just the latest star: starP is its place in the pattern and starN the point in the
    // name up to which it has matched. On a mismatch the star takes one more character and
    // matching resumes behind it. For "abcb" against "*b", the star first takes "a", fails at "c",
    // and ends up covering "abc".
    size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++n, ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // The name is used up here, so whatever is left of the pattern must have been stars, which may
    // match nothing.
    return p == pattern.size();
}

// Every entry under `root` at any depth for which `keep` holds, sorted. False with the reason on an error.
template <class Keep>
bool Walk(const std::string& root, Keep keep, std::vector<std::string>& out, std::string& err) {
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        // The error code is clear when the path exists but is not a folder, hence the message of
        // its own.
        err = ec ? ec.message() : "Could not find a part of the path '" + root + "'.";
        return false;
    }
    // By default this iterator lists links to folders but does not enter them, so a link cycle
    // cannot trap the walk.
    fs::recursive_directory_iterator it(root, ec), end;
    // increment(ec) reports a failure through ec where ++ would throw. An error ends the walk and
    // fails the whole listing, even though some entries were found.
    for (; !ec && it != end; it.increment(ec)) {
        if (keep(*it)) out.push_back(it->path().string());
    }
    if (ec) {
        err = ec.message();
        return false;
    }
    // Directory order is unspecified, so sorting makes the result repeatable.
    std::sort(out.begin(), out.end());
    return true;
}

// An empty path gives no value without a log entry, a failed walk gives none with one, and a
// folder without matches gives an empty list. The filter is a plain function pointer and cannot
// capture, so its data travels through ctx.
std::optional<std::vector<std::string>> ListFiles(std::string_view path, const char* op,
                                                  bool (*filter)(const fs::directory_entry&, const void*),
                                                  const void* ctx) {
    if (path.empty()) return std::nullopt;
    std::vector<std::string> out;
    std::string err;
    auto keep = [&](const fs::directory_entry& e) {
        std::error_code ec;
        return e.is_regular_file(ec) && filter(e, ctx);
    };
    if (!Walk(std::string(path), keep, out, err)) {
        Logger::LogError("{0} failed! path = {1} with err = {2}", op, path, err);
        return std::nullopt;
    }
    return out;
}

}  // namespace

std::string GameUtility::FormatToEnginePath(std::string_view path) {
    return Replace(path, '\\', '/');
}

std::string GameUtility::FormatToSysFilePath(std::string_view path) {
    return Replace(path, '/', '\\');
}

std::optional<std::string> GameUtility::FullPathToAssetPath(std::string_view full_path) {
    std::string full = FormatToEnginePath(full_path);
    const std::string& data = engine::Application::dataPath();
    // The empty test also protects the loop below: searching for an empty text succeeds without
    // advancing, so the loop would not end. The data path must use forward slashes to match, since
    // full has been converted to them.
    if (data.empty() || full.compare(0, data.size(), data) != 0) return std::nullopt;
    std::string rest;
    // Removes every occurrence of the data path, not just the leading one. With "/g/Assets" as
    // data path, "/g/Assets/ui/a.png" leaves "/ui/a.png", to which the assets folder name is
    // prefixed.
    for (size_t pos = 0;;) {
        size_t hit = full.find(data, pos);
        rest.append(full, pos, hit == std::string::npos ? std::string::npos : hit - pos);
        if (hit == std::string::npos) break;
        pos = hit + data.size();
    }
    return std::string(AssetsFolderName) + rest;
}

std::string GameUtility::GetFileExtension(std::string_view path) {
    size_t dot = path.find_last_of('.');
    size_t sep = path.find_last_of("/\\");
    // A dot before the last separator belongs to a folder: "v1.2/readme" has no extension, and
    // neither has "name.". "a/b.PNG" gives ".png" and "x.tar.gz" gives ".gz".
    if (dot == std::string_view::npos || (sep != std::string_view::npos && dot < sep) ||
        dot + 1 == path.size())
        return {};
    std::string ext(path.substr(dot));
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return ext;
}

std::optional<std::vector<std::string>> GameUtility::GetSpecifyFilesInFolder(
    std::string_view path, const std::optional<std::vector<std::string>>& extensions, bool exclude) {
    struct Ctx {
        const std::optional<std::vector<std::string>>* exts;
        bool exclude;
    } ctx{&extensions, exclude};
    auto filter = [](const fs::directory_entry& e, const void* p) {
        const Ctx& c = *static_cast<const Ctx*>(p);
        // Without a list every file passes, whatever exclude says.
        if (!c.exts->has_value()) return true;
        const auto& list = **c.exts;
        // The extension arrives in lower case with its dot, so entries must be written like
        // ".png"; "png" or ".PNG" would not match.
        bool listed = std::find(list.begin(), list.end(), GetFileExtension(e.path().string())) != list.end();
        // Keeps listed files normally and unlisted ones when exclude is set. An empty list
        // therefore selects nothing, or with exclude everything.
        return listed != c.exclude;
    };
    return ListFiles(path, "GetSpecifyFilesInFolder", filter, &ctx);
}

std::optional<std::vector<std::string>> GameUtility::GetSpecifyFilesInFolder(std::string_view path,
                                                                             std::string_view pattern) {
    // Taken literally, "*.*" would demand a dot and miss names such as "Makefile", so it is
    // treated as matching any name.
    std::string pat = pattern == "*.*" ? std::string("*") : std::string(pattern);
    auto filter = [](const fs::directory_entry& e, const void* p) {
        return WildcardMatch(e.path().filename().string(), *static_cast<const std::string*>(p));
    };
    return ListFiles(path, "GetSpecifyFilesInFolder", filter, &pat);
}

std::optional<std::vector<std::string>> GameUtility::GetAllFilesInFolder(std::string_view path) {
    return GetSpecifyFilesInFolder(path, std::nullopt, false);
}

std::optional<std::vector<std::string>> GameUtility::GetAllDirsInFolder(std::string_view path) {
    if (path.empty()) return std::nullopt;
    std::vector<std::string> out;
    std::string err;
    auto keep = [](const fs::directory_entry& e) {
        std::error_code ec;
        return e.is_directory(ec);
    };
    if (!Walk(std::string(path), keep, out, err)) {
        Logger::LogError("GetAllDirsInFolder failed! path = {0} with err = {1}", path, err);
        return std::nullopt;
    }
    return out;
}

void GameUtility::CheckFileAndCreateDirWhenNeeded(std::string_view filePath) {
    if (filePath.empty()) return;
    fs::path parent = fs::path(std::string(filePath)).parent_path();
    // A bare file name has no parent part, so there is no folder to create.
    if (parent.empty()) return;
    CheckDirAndCreateWhenNeeded(parent.string());
}

void GameUtility::CheckDirAndCreateWhenNeeded(std::string_view folderPath) {
    if (folderPath.empty()) return;
    std::error_code ec;
    if (fs::is_directory(std::string(folderPath), ec)) return;
    // Creates missing parents too and replaces whatever ec held from the test above. The caller
    // gets no result; a failure appears only in the log.
    fs::create_directories(std::string(folderPath), ec);
    if (ec)
        Logger::LogError("CheckDirAndCreateWhenNeeded failed! path = {0} with err = {1}", folderPath,
                         ec.message());
}

// Uses the throwing filesystem calls, so the first failure stops the deletion with part of the
// tree already gone. Callers must be ready for the exception, as SafeClearDir and SafeDeleteDir
// are.
void GameUtility::DeleteDirectory(std::string_view dirPath) {
    const fs::path dir{std::string(dirPath)};
    // Paths are gathered first because it is unspecified whether a running directory iterator
    // notices entries removed meanwhile.
    std::vector<fs::path> files, dirs;
    for (const auto& e : fs::directory_iterator(dir)) {
        // A link to a folder is not descended into: only the link goes.
        if (e.symlink_status().type() == fs::file_type::directory)
            dirs.push_back(e.path());
        else
            files.push_back(e.path());
    }
    for (const auto& f : files) {
        // Windows refuses to delete a file marked read-only.
        mrv::ClearReadOnly(f.string());
        fs::remove(f);
    }
    for (const auto& d : dirs) DeleteDirectory(d.string());
    // Must come last: fs::remove deletes a folder only when it is empty.
    fs::remove(dir);
}

bool GameUtility::SafeClearDir(std::string_view folderPath) {
    if (folderPath.empty()) return true;
    try {
        const std::string dir(folderPath);
        if (fs::is_directory(dir)) DeleteDirectory(dir);
        // Runs whether or not the folder existed, so success leaves an existing, empty folder. An
        // empty path counts as success with nothing done.
        fs::create_directories(dir);
        return true;
    } catch (const fs::filesystem_error& e) {
        Logger::LogError("SafeClearDir failed! path = {0} with err = {1}", folderPath, e.code().message());
    } catch (const std::exception& e) {
        Logger::LogError("SafeClearDir failed! path = {0} with err = {1}", folderPath, e.what());
    }
    return false;
}

bool GameUtility::SafeDeleteDir(std::string_view folderPath) {
    if (folderPath.empty()) return true;
    try {
        const std::string dir(folderPath);
        // A path that is not a folder is left alone and still counts as success, so true does not
        // prove that something was deleted.
        if (fs::is_directory(dir)) DeleteDirectory(dir);
        return true;
    } catch (const fs::filesystem_error& e) {
        Logger::LogError("SafeDeleteDir failed! path = {0} with err: {1}", folderPath, e.code().message());
    } catch (const std::exception& e) {
        Logger::LogError("SafeDeleteDir failed! path = {0} with err: {1}", folderPath, e.what());
    }
    return false;
}
