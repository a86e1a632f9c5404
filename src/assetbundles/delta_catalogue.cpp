/*
 * Reads, holds and writes the delta catalogue. ReadDeltaCatalogue checks the header, turns each
 * further line into an entry through ReadEntry and adds it; the first fault is remembered and
 * empties the result, so a caller sees either a whole catalogue or none. Entries stay in file
 * order in a vector, with an index from name to position beside it. Digests are lowered on
 * reading, which PatchFrom relies on.
 */
#include "assetbundles/delta_catalogue.h"

#include <charconv>

#include "assetbundles/text_split.h"

namespace mrv {

namespace {

constexpr std::string_view kHeader = "mrv-delta 1 ";
// Sizes as the resource map holds them (32-bit signed).
constexpr int64_t kMaxSize = 0x7fffffff;

// Accepts plain digits only, with no sign or blanks. Ten digits always fit 64 bits, so the
// conversion cannot overflow and its result needs no check; the last line then refuses what
// exceeds 32 bits signed, such as 2147483648.
bool ParseSize(std::string_view s, int64_t& v) {
    if (s.empty() || s.size() > 10) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v <= kMaxSize;
}

// Touches A to F only, which is enough for hexadecimal text.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool Md5Field(std::string_view s, std::string& out) {
    if (!IsMd5Text(s)) return false;
    out = Lower(s);
    return true;
}

// Caps quoted input at 80 characters so that a malformed line cannot flood the error message.
std::string Short(std::string_view s) {
    return s.size() <= 80 ? std::string(s) : std::string(s.substr(0, 80)) + "...";
}

// One file line; the reason when it is malformed.
std::string ReadEntry(std::string_view line, DeltaEntry& e) {
    auto f = SplitFields(line, ',');
    if (f.size() < 3) return "fewer than three fields";
    e.name = std::string(f[0]);
    if (e.name.empty() || e.name.find_first_of(" \t") != std::string::npos) return "bad name";
    if (!Md5Field(f[1], e.md5)) return "bad md5";
    if (!ParseSize(f[2], e.size)) return "bad size";
    for (size_t i = 3; i < f.size(); ++i) {
        auto g = SplitFields(f[i], ':');
        if (g[0] == "z") {
            // A zsize that is already set means a second "z" group, so that test must come before
            // ParseSize writes the field. Size zero is refused because zero stands for "no
            // compressed form".
            if (g.size() != 3 || e.zsize != 0 || !ParseSize(g[1], e.zsize) || e.zsize == 0 ||
                !Md5Field(g[2], e.zmd5))
                return "bad compressed form \"" + Short(f[i]) + "\"";
        } else if (g[0] == "p") {
            DeltaPatch p;
            if (g.size() != 4 || !Md5Field(g[1], p.baseMd5) || !ParseSize(g[2], p.size) || p.size == 0 ||
                !Md5Field(g[3], p.md5))
                return "bad patch \"" + Short(f[i]) + "\"";
            // One patch per base file: PatchFrom returns the first match, so a second would never
            // be used.
            if (e.PatchFrom(p.baseMd5)) return "two patches from " + p.baseMd5;
            e.patches.push_back(std::move(p));
        } else if (g[0].empty()) {
            return "empty group";
        }
    }
    return {};
}

}  // namespace

bool IsMd5Text(std::string_view s) {
    if (s.size() != 32) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

// Only the argument is lowered; the stored digests must already be in lower case. The pointer is
// valid until patches changes.
const DeltaPatch* DeltaEntry::PatchFrom(std::string_view baseMd5) const {
    for (const auto& p : patches)
        if (p.baseMd5.size() == baseMd5.size() && Lower(baseMd5) == p.baseMd5) return &p;
    return nullptr;
}

bool DeltaCatalogue::Add(DeltaEntry entry) {
    // The position is taken before the push, so the third entry gets index 2. The index copies the
    // name before the entry is moved, and a repeated name leaves both containers untouched.
    auto [it, fresh] = index_.emplace(entry.name, entries_.size());
    if (!fresh) return false;
    entries_.push_back(std::move(entry));
    return true;
}

// The pointer goes into the vector, so a later Add or Clear can invalidate it.
const DeltaEntry* DeltaCatalogue::Find(std::string_view name) const {
    auto it = index_.find(std::string(name));
    return it == index_.end() ? nullptr : &entries_[it->second];
}

void DeltaCatalogue::Clear() {
    resMapMd5.clear();
    entries_.clear();
    index_.clear();
}

bool ReadDeltaCatalogue(std::string_view text, DeltaCatalogue& out, std::string* error) {
    out.Clear();
    std::string failure;
    size_t lineNo = 0;
    ForEachLine(text, [&](std::string_view line) {
        ++lineNo;
        // The callback has no way to end the walk, so after the first failure the remaining lines
        // are passed over and that failure is the one reported.
        if (!failure.empty()) return;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (lineNo == 1) {
            // The order matters: the rest of the line is cut off only once the header has matched,
            // so a short line cannot make substr throw.
            if (line.substr(0, kHeader.size()) != kHeader ||
                !Md5Field(line.substr(kHeader.size()), out.resMapMd5))
                failure = "not a catalogue of format 1";
            return;
        }
        if (line.empty()) return;
        DeltaEntry e;
        std::string why = ReadEntry(line, e);
        if (why.empty() && !out.Add(std::move(e))) why = "repeated name";
        if (!why.empty()) failure = "line " + std::to_string(lineNo) + ": " + why;
    });
    if (failure.empty()) return true;
    out.Clear();
    if (error) *error = failure;
    return false;
}

// Writes entries in the order they were added, leaving out the "z" group when zsize is 0.
std::string WriteDeltaCatalogue(const DeltaCatalogue& c) {
    std::string out = std::string(kHeader) + c.resMapMd5 + "\n";
    for (const auto& e : c) {
        out += e.name + "," + e.md5 + "," + std::to_string(e.size);
        if (e.zsize > 0) out += ",z:" + std::to_string(e.zsize) + ":" + e.zmd5;
        for (const auto& p : e.patches) out += ",p:" + p.baseMd5 + ":" + std::to_string(p.size) + ":" + p.md5;
        out += "\n";
    }
    return out;
}

// For example "a.assetbundle" gives "a.assetbundle~.zst".
std::string CompressedFormName(std::string_view name) {
    return std::string(name) + "~.zst";
}

std::string PatchFormName(std::string_view name, std::string_view baseMd5) {
    return std::string(name) + "~" + std::string(baseMd5) + ".patch";
}

}  // namespace mrv
