/*
 * Keeps download entries in line order with a name index beside them, and converts the table from
 * and to text. The vector holds the entries, and the index maps a name to its position there, so a
 * change to one must be matched in the other. Reading splits the text into lines and fields,
 * checks the numbers and adds entries one by one until the first error.
 */
#include "assetbundles/res_map.h"

#include <charconv>

#include "assetbundles/text_split.h"
#include "core/logger.h"

namespace mrv {

bool ResMap::Add(DownloadItem item) {
    // The current size is the position the new entry will get. A name already present leaves both
    // containers unchanged.
    auto [it, fresh] = index_.emplace(item.name, items_.size());
    if (!fresh) return false;
    items_.push_back(std::move(item));
    return true;
}

// The pointer aims into the vector, so do not keep it across Add, Remove or Clear.
const DownloadItem* ResMap::Find(std::string_view name) const {
    auto it = index_.find(std::string(name));
    return it == index_.end() ? nullptr : &items_[it->second];
}

bool ResMap::Remove(std::string_view name) {
    auto it = index_.find(std::string(name));
    if (it == index_.end()) return false;
    const std::size_t at = it->second;
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(at));
    index_.erase(it);
    // Entries behind the removed one moved down by one: with a, b, c at 0, 1, 2, removing b puts c
    // at 1. This makes a removal linear in the table size.
    for (auto& [key, i] : index_)
        if (i > at) --i;
    return true;
}

void ResMap::Clear() {
    items_.clear();
    index_.clear();
}

namespace {

template <class T>
bool ParseDecimal(std::string_view s, T& v) {
    // Leading '+' and surrounding blanks are accepted as a decimal integer parser commonly does.
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole field must be used up, so "12x" fails, and so does a number too large for T.
    return ec == std::errc() && p == s.data() + s.size();
}

// Server text quoted in an error: cut short, so a huge field cannot blow up the log.
std::string Short(std::string_view s) {
    constexpr size_t kMax = 160;
    if (s.size() <= kMax) return std::string(s);
    // Moves back over UTF-8 continuation bytes so no character is split: if a two-byte character
    // sits at 159 and 160, the cut goes to 159.
    size_t cut = kMax;
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
    return std::string(s.substr(0, cut)) + "...(" + std::to_string(s.size()) + " bytes)";
}

}  // namespace

bool ReadResMap(std::string_view text, ResMap& out, std::string* error) {
    // The fields are views into this copy, so it must outlive the loop.
    std::string clean;
    clean.reserve(text.size());
    for (char c : text)
        if (c != '\r') clean.push_back(c);

    std::size_t lineNo = 0;
    std::string failure;
    ForEachLine(std::string_view(clean), [&](std::string_view line) {
        ++lineNo;
        // ForEachLine cannot be stopped early, so lines after a failure are passed over here.
        // Empty lines still count towards lineNo.
        if (!failure.empty() || line.empty()) return;
        auto f = SplitFields(line, ',');
        // Lines with fewer than three fields are skipped without an error.
        if (f.size() < 3) return;
        int32_t size = 0;
        int flag = 0;
        if (!ParseDecimal(f[2], size)) {
            failure = engine::Format("res_map line {0}: size \"{1}\" is not a number", lineNo, Short(f[2]));
            return;
        }
        // The range is checked while the flag is still an int, since 256 would become 0 in a
        // uint8_t. Without a fourth field the flag stays 0.
        if (f.size() >= 4 && (!ParseDecimal(f[3], flag) || flag < 0 || flag > 255)) {
            failure = engine::Format("res_map line {0}: flag \"{1}\" is not a number from 0 to 255", lineNo,
                                     Short(f[3]));
            return;
        }
        // Names already in `out` before the call count as repeats too.
        if (!out.Add(DownloadItem(std::string(f[0]), std::string(f[1]), size, static_cast<uint8_t>(flag))))
            failure = engine::Format("res_map line {0}: repeated name \"{1}\"", lineNo, Short(f[0]));
    });
    if (failure.empty()) return true;
    Logger::LogError("{0}", failure);
    if (error) *error = failure;
    return false;
}

std::string WriteResMap(const ResMap& map) {
    std::string out;
    // The flag is written even when the line read had none: "a,b,10" comes back as "a,b,10,0".
    for (const auto& i : map)
        out += i.name + "," + i.md5 + "," + std::to_string(i.size) + "," + std::to_string(int(i.flag)) + "\n";
    return out;
}

}  // namespace mrv
