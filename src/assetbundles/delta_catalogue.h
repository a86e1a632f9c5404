#pragma once
// The catalogue of smaller forms of a version's files, beside its "res_map.txt": for each file that
// changed, its zstd-compressed copy and its patches from earlier versions' copies. Its name, and the names
// of the forms it lists, hold a "~", which no bundle file name, manifest bundle name or resource map line
// written by the pack tool can hold, so none of them ever stands for a bundle in a download folder.
//
// Text, "\n" line ends:
//   mrv-delta 1 <MD5 of the res_map.txt it belongs to>
//   <name>,<md5>,<size>[,z:<size>:<md5>][,p:<base md5>:<size>:<md5>]...
// Groups of another kind are skipped (later formats may add some); anything else malformed refuses the
// whole catalogue.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace mrv {

inline constexpr const char* kDeltaCatalogueName = "res_map~delta.txt";
inline constexpr const char* kDeltaSignatureName = "res_map~delta.txt.sig";

struct DeltaPatch {
    std::string baseMd5;  // the file it applies to
    int64_t size = 0;
    std::string md5;
};

struct DeltaEntry {
    std::string name;
    std::string md5;  // of the file the forms decode to
    int64_t size = 0;
    int64_t zsize = 0;  // 0: no compressed form
    std::string zmd5;
    std::vector<DeltaPatch> patches;

    const DeltaPatch* PatchFrom(std::string_view baseMd5) const;
};

class DeltaCatalogue {
  public:
    std::string resMapMd5;  // of the "res_map.txt" it was made with

    // False (nothing added) when the name is already there.
    bool Add(DeltaEntry entry);
    const DeltaEntry* Find(std::string_view name) const;
    void Clear();
    bool Empty() const { return entries_.empty(); }
    size_t Count() const { return entries_.size(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

  private:
    std::vector<DeltaEntry> entries_;
    std::unordered_map<std::string, size_t> index_;
};

// Reads a catalogue; on any error `out` is left empty and false returned with the reason. Digests are
// kept in lower case.
bool ReadDeltaCatalogue(std::string_view text, DeltaCatalogue& out, std::string* error = nullptr);
std::string WriteDeltaCatalogue(const DeltaCatalogue& catalogue);

// Names of the forms beside the plain file in the version folder.
std::string CompressedFormName(std::string_view name);
std::string PatchFormName(std::string_view name, std::string_view baseMd5);

// 32 hexadecimal digits.
bool IsMd5Text(std::string_view s);

}  // namespace mrv
