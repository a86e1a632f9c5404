#pragma once
// The host's own record of the installed bundle files it has checked: size and XXH3-64 of the bytes as
// stored, in "installed_digests.txt" in the download root (deleted with it), one line per file
// ("name md5 size digest": the resource map's MD5 the bytes matched, their size, the hexadecimal XXH3), a
// later line of a name replacing an earlier one.
//
// A file gets its line the first time it is read after installing and matches its MD5 in the resource map;
// every later read checks size and XXH3 instead, on the loader workers, at memory speed. A line counts only
// while the map lists the same MD5, so a newly installed version is checked by MD5 once more. The resource
// map's formats stay as they are.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>

namespace mrv {

struct InstalledDigest {
    std::string md5;
    uint64_t size = 0;
    uint64_t xxh3 = 0;
};

uint64_t Xxh3Of(std::span<const uint8_t> bytes);

class InstalledDigests {
  public:
    static constexpr const char* kFileName = "installed_digests.txt";

    // Reads the record at `path` (none or a damaged line: those files are checked by MD5 again).
    void Load(std::string path);
    std::optional<InstalledDigest> Find(const std::string& name) const;
    // Keeps the digest and appends its line.
    void Record(const std::string& name, InstalledDigest d);
    // Drops the name and rewrites the record without it.
    void Forget(const std::string& name);
    void Clear() { digests_.clear(); }
    size_t size() const { return digests_.size(); }

  private:
    std::string path_;
    std::unordered_map<std::string, InstalledDigest> digests_;
};

}  // namespace mrv
