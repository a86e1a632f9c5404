/*
 * Keeps the digests in memory and mirrors them in a text file. Load comes first, since it sets the
 * path; Record then appends a line and Forget rewrites the file. With no path set, the changes
 * stay in memory only.
 */
#include "assetbundles/installed_digests.h"

#include <xxhash.h>

#include <cinttypes>
#include <cstdio>
#include <sstream>

#include "core/game_utility.h"
#include "core/logger.h"

namespace mrv {

uint64_t Xxh3Of(std::span<const uint8_t> bytes) {
    return XXH3_64bits(bytes.data(), bytes.size());
}

namespace {
// The digest is padded to 16 digits, which Load relies on to recognise a complete line.
std::string Line(const std::string& name, const InstalledDigest& d) {
    char buf[64];
    std::snprintf(buf, sizeof buf, " %" PRIu64 " %016" PRIx64 "\n", d.size, d.xxh3);
    return name + " " + d.md5 + buf;
}
}  // namespace

void InstalledDigests::Load(std::string path) {
    path_ = std::move(path);
    digests_.clear();
    auto text = GameUtility::SafeReadAllText(path_);
    if (!text) return;
    std::istringstream in(*text);
    std::string line;
    while (std::getline(in, line)) {
        // The scan widths, 255 and 63, leave room for the terminating zero.
        char name[256], md5[64];
        InstalledDigest d;
        // A line cut short by a power cut does not parse (or lacks digits) and is skipped: that file is
        // checked by MD5 again.
        if (std::sscanf(line.c_str(), "%255s %63s %" SCNu64 " %16" SCNx64, name, md5, &d.size, &d.xxh3) ==
                4 &&
            line.size() > 17 && line[line.size() - 17] == ' ') {
            d.md5 = md5;
            digests_[name] = std::move(d);
        }
    }
}

std::optional<InstalledDigest> InstalledDigests::Find(const std::string& name) const {
    auto it = digests_.find(name);
    if (it == digests_.end()) return std::nullopt;
    return it->second;
}

void InstalledDigests::Record(const std::string& name, InstalledDigest d) {
    // Built before d is moved into the map. A failed write is only logged, so the digest still
    // holds until the next Load.
    const std::string line = Line(name, d);
    digests_[name] = std::move(d);
    if (path_.empty()) return;
    std::FILE* f = std::fopen(path_.c_str(), "ab");
    bool ok = f && std::fwrite(line.data(), 1, line.size(), f) == line.size();
    if (f) ok = std::fclose(f) == 0 && ok;
    if (!ok) Logger::LogError("Cannot append to the installed digests {0}", path_);
}

// An unknown name causes no write. The rewrite also drops superseded lines, as the map holds one
// digest per name.
void InstalledDigests::Forget(const std::string& name) {
    if (digests_.erase(name) == 0 || path_.empty()) return;
    std::string text;
    for (const auto& [n, d] : digests_) text += Line(n, d);
    if (!GameUtility::SafeWriteAllText(path_, text))
        Logger::LogError("Cannot rewrite the installed digests {0}", path_);
}

}  // namespace mrv
