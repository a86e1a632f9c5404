/*
 * Judges installed bundle files by their line in the resource map and drops the ones found
 * damaged. The two mismatch checks share one shape: no result means nothing to object to, while a
 * text is a reason that fits the `why` of ForgetDamagedFile. ForgetDamagedFile then changes the
 * map in memory, writes that changed map to disk and deletes the file, in that order.
 */
#include "assetbundles/installed_file_check.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "assetbundles/asset_bundle_utility.h"
#include "assetbundles/res_map.h"
#include "core/game_utility.h"
#include "core/logger.h"
#include "engine/bundle/hash128.h"

namespace mrv {

namespace {
// Ignores letter case, so a digest listed in upper case still equals the computed one.
bool SameHex(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
}  // namespace

std::optional<std::string> InstalledPathOf(const std::string& name, const std::string& url) {
    if (url != AssetBundleUtility::GetPersistentFilePath(name)) return std::nullopt;
    return AssetBundleUtility::GetPersistentDataPath(name);
}

std::optional<std::string> InstalledSizeMismatch(const ResMap& map, const std::string& name, uint64_t size) {
    const DownloadItem* item = map.Find(name);
    // A negative listed size is not checked; cast to uint64_t, -1 would become
    // 18446744073709551615.
    if (!item || item->size < 0 || uint64_t(item->size) == size) return std::nullopt;
    return "it holds " + std::to_string(size) + " bytes, the resource map lists " +
           std::to_string(item->size);
}

std::optional<std::string> InstalledHashMismatch(const ResMap& map, const std::string& name,
                                                 const std::string& path) {
    const DownloadItem* item = map.Find(name);
    if (!item) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The iterators leave the stream's state bits alone, so this catches a file that failed to
    // open; an empty file goes on to the hash.
    if (!in.eof() && !in) return std::string("it cannot be read");
    const std::string md5 = engine::Hash128::Compute(bytes).ToString();
    if (SameHex(md5, item->md5)) return std::nullopt;
    return "its MD5 is " + md5 + ", the resource map lists " + item->md5;
}

void ForgetDamagedFile(ResMap& map, const std::string& name, const std::string& path,
                       const std::string& why) {
    Logger::LogError(
        "Installed bundle file {0} is damaged ({1}): it is removed and fetched again at the next "
        "update check",
        path, why);
    if (map.Remove(name)) {
        // The updaters compare the server's map with this one: a name missing here is fetched again.
        const std::string installedMap = AssetBundleUtility::GetPersistentDataPath("res_map.txt");
        // Written after Remove, so the copy on disk lacks the name too.
        if (!GameUtility::SafeWriteAllText(installedMap, WriteResMap(map)))
            Logger::LogError("Cannot rewrite the installed resource map {0}", installedMap);
    }
    std::error_code ec;
    // The error_code overload does not throw, and a file that is already gone sets no error.
    std::filesystem::remove(path, ec);
    if (ec) Logger::LogError("Cannot remove the damaged file {0}: {1}", path, ec.message());
}

}  // namespace mrv
