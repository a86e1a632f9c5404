/*
 * Decides whether an installed bundle file is intact and clears away one that is not.
 * ExpectInstalled gathers what the resource maps and the digest record say about a file,
 * InstalledSizeMismatch compares the size, and the function made by CheckThenUnscramble checks the
 * loaded bytes before restoring them. An empty string from such a function means success, other
 * text is the reason for refusal. ForgetDamagedFile then removes the traces that would keep the
 * file from being fetched again.
 */
#include "assetbundles/installed_file_check.h"

#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <filesystem>

#include "assetbundles/asset_bundle_utility.h"
#include "assetbundles/bundle_scramble.h"
#include "assetbundles/res_map.h"
#include "core/game_utility.h"
#include "core/logger.h"
#include "engine/app/application.h"
#include "engine/bundle/hash128.h"

namespace mrv {

namespace {

// Ignores case, since the digests compared come from different sources and may be written either
// way.
bool SameHex(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string Hex64(uint64_t v) {
    char buf[20];
    std::snprintf(buf, sizeof buf, "%016" PRIx64, v);
    return buf;
}

// The two update records of the persistent-data folder (the foreground and the background one).
constexpr const char* kUpdateRecords[] = {"load_localversion_map.txt", "backgroundLoad_map.txt"};

}  // namespace

// Only a URL that points at the download root names an installed file; a packaged file gives no
// path and so cannot be mistaken for one.
std::optional<std::string> InstalledPathOf(const std::string& name, const std::string& url) {
    if (url != AssetBundleUtility::GetPersistentFilePath(name)) return std::nullopt;
    return AssetBundleUtility::GetPersistentDataPath(name);
}

InstalledExpectation ExpectInstalled(const std::string& name, const ResMap& installed, const ResMap& server,
                                     const InstalledDigests& digests) {
    InstalledExpectation e;
    // The installed map goes first, so listed[0], the value quoted in the messages, is its entry
    // when it has one. Items without an MD5 are passed over.
    for (const ResMap* map : {&installed, &server})
        if (const DownloadItem* item = map->Find(name); item && !item->md5.empty())
            e.listed.push_back({item->md5, item->size});
    // A recorded digest counts only if its MD5 is still listed; otherwise e.digest stays empty and
    // the bytes are checked by MD5.
    if (auto d = digests.Find(name))
        for (const auto& l : e.listed)
            if (SameHex(l.md5, d->md5)) e.digest = d;
    return e;
}

std::optional<std::string> InstalledSizeMismatch(const InstalledExpectation& e, uint64_t size) {
    if (e.listed.empty()) return std::nullopt;
    // Matching one listed size is enough, and a negative size accepts every length. With maps
    // listing 100 and 120 bytes, a file of 120 passes and one of 110 is refused.
    for (const auto& l : e.listed)
        if (l.size < 0 || static_cast<uint64_t>(l.size) == size) return std::nullopt;
    return "it holds " + std::to_string(size) + " bytes, the resource map lists " +
           std::to_string(e.listed[0].size);
}

// The expectation is moved into the returned function, which can therefore run after the caller's
// copy is gone. When files are listed but no digest is known, e.verified must point to a place for
// the new digest, as it is written through without a test.
engine::AssetBundle::Prepare CheckThenUnscramble(InstalledExpectation e) {
    return [e = std::move(e)](std::vector<uint8_t>& bytes) -> std::string {
        if (!e.listed.empty()) {
            // Taken while the bytes are still as stored, and needed on both paths: to compare with
            // a known digest, or to fill the new one after an MD5 match.
            const uint64_t h = Xxh3Of(bytes);
            if (e.digest) {
                if (e.digest->size != bytes.size() || e.digest->xxh3 != h)
                    return "its XXH3 is " + Hex64(h) + ", " + Hex64(e.digest->xxh3) +
                           " was recorded when it was installed";
            } else {
                const std::string md5 = engine::Hash128::Compute(bytes).ToString();
                const InstalledExpectation::Listed* match = nullptr;
                for (const auto& l : e.listed)
                    if (SameHex(md5, l.md5)) match = &l;
                if (!match) return "its MD5 is " + md5 + ", the resource map lists " + e.listed[0].md5;
                *e.verified = InstalledDigest{match->md5, bytes.size(), h};
            }
        }
        // Must follow the checks, because it changes the bytes in place and the recorded digests
        // describe the scrambled form. A file that no map lists comes straight here.
        UnscrambleBundleBytes(bytes);
        return {};
    };
}

engine::AssetBundle::Prepare UnscrambleOnly() {
    return [](std::vector<uint8_t>& bytes) -> std::string {
        UnscrambleBundleBytes(bytes);
        return {};
    };
}

// The record is a run of "name,..." pieces separated by "|": dropping "a" from "a,1|b,2|" leaves
// "b,2|". Every piece with that name goes, empty pieces vanish, and the file is rewritten only if
// something was dropped.
void DropFromUpdateRecord(const std::string& recordPath, const std::string& name) {
    auto text = GameUtility::SafeReadAllText(recordPath);
    if (!text || text->empty()) return;
    std::string kept;
    bool dropped = false;
    size_t at = 0;
    while (at < text->size()) {
        size_t end = text->find('|', at);
        // The last piece may lack its separator and then reaches to the end of the text.
        if (end == std::string::npos) end = text->size();
        std::string_view piece(text->data() + at, end - at);
        at = end + 1;
        if (piece.empty()) continue;
        size_t comma = piece.find(',');
        if (comma != std::string::npos && piece.substr(0, comma) == name) {
            dropped = true;
            continue;
        }
        kept.append(piece);
        kept.push_back('|');
    }
    if (dropped && !GameUtility::SafeWriteAllText(recordPath, kept))
        Logger::LogError("Cannot rewrite the update record {0}", recordPath);
}

// Removes the name from the map, the update records and the digests before deleting the file. A
// step that fails is logged and the others still run.
void ForgetDamagedFile(ResMap& map, InstalledDigests& digests, const std::string& name,
                       const std::string& path, const std::string& why) {
    Logger::LogError(
        "Installed bundle file {0} is damaged ({1}): it is removed and fetched again at the next "
        "update check",
        path, why);
    if (map.Remove(name)) {
        // The updaters compare the server's map with this one: a name missing here is fetched again.
        const std::string installedMap = AssetBundleUtility::GetPersistentDataPath("res_map.txt");
        if (!GameUtility::SafeWriteAllText(installedMap, WriteResMap(map)))
            Logger::LogError("Cannot rewrite the installed resource map {0}", installedMap);
    }
    // ...and skip what their records list as downloaded: the records must not list it either.
    for (const char* record : kUpdateRecords)
        DropFromUpdateRecord(
            (std::filesystem::path(engine::Application::persistentDataPath()) / record).string(), name);
    digests.Forget(name);
    std::error_code ec;
    // A file that is already gone is not an error here, so only a real failure to delete is
    // logged.
    std::filesystem::remove(path, ec);
    if (ec) Logger::LogError("Cannot remove the damaged file {0}: {1}", path, ec.message());
}

}  // namespace mrv
