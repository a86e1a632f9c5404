/*
 * Turns each file of a new version that differs from any kept earlier version into a compressed
 * form and patches, then lists them in a catalogue that can be signed. EarlierVersions picks the
 * versions to compare with, BuildDeltaForms reads their resource maps and makes one Work per
 * changed file, and a few threads run MakeForms over those. Threads share only a counter; results
 * are gathered afterwards on the calling thread, in file name order.
 */
#include "assetbundles/pack/pack_delta.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <thread>

#include "assetbundles/delta_catalogue.h"
#include "assetbundles/pack/pack_files.h"
#include "assetbundles/res_map.h"
#include "util/signature.h"
#include "util/zstd_codec.h"

namespace fs = std::filesystem;

namespace mrv::pack {

namespace {

// The first three parts of a version as numbers; false when they are not all decimal.
bool Parts(const std::string& v, long (&out)[3]) {
    // At most nine digits per part keeps std::stol in range even where long has 32 bits: 999999999
    // still fits.
    size_t pos = 0;
    for (int i = 0; i < 3; ++i) {
        size_t end = v.find('.', pos);
        std::string part = v.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        if (part.empty() || part.size() > 9 || part.find_first_not_of("0123456789") != std::string::npos)
            return false;
        out[i] = std::stol(part);
        if (end == std::string::npos) return i == 2;
        pos = end + 1;
    }
    return true;
}

// One kept earlier version with its parsed resource map. Work::bases points at these, so the
// vector holding them must not grow once the comparison has begun.
struct Earlier {
    std::string version;
    ResMap map;
};

// Everything about one changed file. A single thread fills it, so its fields need no lock; bytes
// still belongs to the caller and must outlive the build.
struct Work {
    std::string name;
    const std::vector<uint8_t>* bytes = nullptr;
    std::vector<const Earlier*> bases;  // versions holding another copy
    DeltaEntry entry;
    DeltaFileReport report;
    std::map<std::string, std::vector<uint8_t>> forms;
    std::string error;
};

// Runs on several threads at once, so it writes to its own Work alone and leaves a failure in
// w.error for BuildDeltaForms to report after the join.
void MakeForms(const DeltaOptions& o, Work& w) {
    const std::vector<uint8_t>& now = *w.bytes;
    std::string why;
    std::vector<uint8_t> z = zstd::Compress(now, o.level, &why);
    if (z.empty()) {
        w.error = "cannot compress " + w.name + ": " + why;
        return;
    }
    w.entry.name = w.name;
    w.entry.md5 = Md5Hex(now.data(), now.size());
    w.entry.size = static_cast<int64_t>(now.size());
    w.report.name = w.name;
    w.report.size = now.size();
    // A compressed form no smaller than the file itself is not worth a request.
    if (z.size() < now.size()) {
        w.entry.zsize = static_cast<int64_t>(z.size());
        w.entry.zmd5 = Md5Hex(z.data(), z.size());
        w.report.zsize = z.size();
    }
    // The size a patch has to beat is what a player would otherwise fetch: the compressed form, or
    // the plain file when compression gains nothing. It must be taken before z is moved away on
    // the next line.
    const uint64_t compressed = std::min<uint64_t>(z.size(), now.size());
    if (w.entry.zsize > 0) w.forms[CompressedFormName(w.name)] = std::move(z);
    for (const Earlier* e : w.bases) {
        // Not null here: a version becomes a base only after its map was found to hold this name.
        const DownloadItem* item = e->map.Find(w.name);
        std::vector<uint8_t> old;
        std::string ignored;
        // A damaged or missing earlier copy is skipped: a patch from it would apply to nothing a player has.
        if (!ReadFileBytes(o.previous / ("v" + e->version) / w.name, old, ignored) ||
            static_cast<int64_t>(old.size()) != item->size || Md5Hex(old.data(), old.size()) != item->md5) {
            w.report.patches.emplace_back(e->version, 0);
            continue;
        }
        std::vector<uint8_t> patch = zstd::MakePatch(old, now, o.level, &why);
        if (patch.empty()) {
            w.error = "cannot make the patch of " + w.name + " from " + e->version + ": " + why;
            return;
        }
        // A patch must be under half the size it competes with: against 400 compressed bytes, 199
        // is kept and 200 is not. The PatchFrom test keeps one patch per old content, so when two
        // versions held the same copy the older one is reported with size 0.
        const bool kept = patch.size() * 2 < compressed && !w.entry.PatchFrom(item->md5);
        w.report.patches.emplace_back(e->version, kept ? patch.size() : 0);
        if (!kept) continue;
        w.entry.patches.push_back(
            {item->md5, static_cast<int64_t>(patch.size()), Md5Hex(patch.data(), patch.size())});
        w.forms[PatchFormName(w.name, item->md5)] = std::move(patch);
    }
}

}  // namespace

// Compares versions as numbers, so 1.10.0 counts as newer than 1.9.0. A version that does not
// parse gives an empty list, which BuildDeltaForms treats as having nothing to patch from.
std::vector<std::string> EarlierVersions(const fs::path& serverFolder, const std::string& version) {
    long want[3];
    if (!Parts(version, want)) return {};
    std::vector<std::pair<std::array<long, 3>, std::string>> found;
    std::error_code ec;
    for (fs::directory_iterator it(serverFolder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string n = it->path().filename().string();
        long have[3];
        if (n.size() < 2 || n[0] != 'v' || !Parts(n.substr(1), have)) continue;
        // Strictly older only, so a folder of the version being built is not used as its own base.
        if (!std::lexicographical_compare(have, have + 3, want, want + 3)) continue;
        if (!fs::is_regular_file(it->path() / "res_map.txt", ec)) continue;
        found.push_back({{have[0], have[1], have[2]}, n.substr(1)});
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a > b; });
    std::vector<std::string> out;
    for (auto& f : found) out.push_back(f.second);
    return out;
}

// Forms are added to out without clearing it, and a failure can come after some were added, so the
// caller should use out only when this returns true.
bool BuildDeltaForms(const DeltaOptions& o, const std::string& version,
                     const std::map<std::string, const std::vector<uint8_t>*>& files,
                     const std::string& resMap, const std::string& privateKey,
                     std::map<std::string, std::vector<uint8_t>>& out, DeltaSummary& summary,
                     std::string& error) {
    summary = DeltaSummary{};
    std::error_code ec;
    if (!fs::is_directory(o.previous, ec)) {
        error = "--previous: no folder " + o.previous.string();
        return false;
    }
    // The list is newest first, so cutting its tail drops the oldest versions.
    std::vector<std::string> versions = EarlierVersions(o.previous, version);
    if (versions.size() > static_cast<size_t>(std::max(0, o.keep)))
        versions.resize(static_cast<size_t>(o.keep));
    std::vector<Earlier> earlier;
    for (const auto& v : versions) {
        std::vector<uint8_t> text;
        Earlier e{v, {}};
        // An unreadable map fails the whole build, whereas a single bad file copy in MakeForms
        // costs just its patch.
        if (!ReadFileBytes(o.previous / ("v" + v) / "res_map.txt", text, error) ||
            !ReadResMap(std::string(text.begin(), text.end()), e.map, &error)) {
            error = "--previous: the resource map of " + v + ": " + error;
            return false;
        }
        earlier.push_back(std::move(e));
    }
    summary.versions = versions;

    // A file changed when some kept version lacks it or holds another copy.
    std::vector<Work> work;
    for (const auto& [name, bytes] : files) {
        Work w;
        w.name = name;
        w.bytes = bytes;
        const std::string md5 = Md5Hex(bytes->data(), bytes->size());
        // With no earlier version every file counts as changed and gets a compressed form but no
        // patches.
        bool changed = earlier.empty();
        for (const auto& e : earlier) {
            const DownloadItem* item = e.map.Find(name);
            if (!item || item->md5 != md5) changed = true;
            // Being changed and being a base are separate: a file that one version lacks and
            // another holds unchanged is listed, yet has no base to patch from.
            if (item && item->md5 != md5 && IsMd5Text(item->md5)) w.bases.push_back(&e);
        }
        if (changed) work.push_back(std::move(w));
    }

    // Each thread draws the next index until the list runs out, so no item is done twice and a
    // large file does not hold up the others. The work vector must keep its size meanwhile.
    std::atomic<size_t> next{0};
    auto run = [&] {
        for (size_t i; (i = next++) < work.size();) MakeForms(o, work[i]);
    };
    // hardware_concurrency may return 0 when unknown; the lower bound still gives one thread.
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread works too: four threads means three in the pool.
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(run);
    run();
    for (auto& t : pool) t.join();

    DeltaCatalogue catalogue;
    catalogue.resMapMd5 = Md5Hex(resMap.data(), resMap.size());
    // Walking the items in name order keeps the catalogue independent of thread timing, and the
    // first failure by name is the one reported.
    for (auto& w : work) {
        if (!w.error.empty()) {
            error = w.error;
            return false;
        }
        // Counted before the entry is moved into the catalogue below.
        summary.patchesKept += w.entry.patches.size();
        summary.files.push_back(std::move(w.report));
        for (auto& [n, bytes] : w.forms) out[n] = std::move(bytes);
        catalogue.Add(std::move(w.entry));
    }
    std::string text = WriteDeltaCatalogue(catalogue);
    out[kDeltaCatalogueName] = std::vector<uint8_t>(text.begin(), text.end());
    if (!privateKey.empty()) {
        std::string why;
        // Signs the very bytes stored in out, so the signature matches the catalogue as it will be
        // written.
        auto sig = SignToText(privateKey, out[kDeltaCatalogueName], &why);
        if (!sig) {
            error = std::string("cannot sign ") + kDeltaCatalogueName + ": " + why;
            return false;
        }
        out[kDeltaSignatureName] = std::vector<uint8_t>(sig->begin(), sig->end());
    }
    return true;
}

}  // namespace mrv::pack
