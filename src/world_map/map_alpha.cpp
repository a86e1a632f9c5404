/*
 * Reads the sparse alpha cells of a map from a binary record file or from JSON text and answers
 * lookups by cell key. Both readers fill a local map and move it into alphas only after the whole
 * input has passed, so a rejected input leaves the old entries in place. The binary form carries
 * no map size and leaves width and height alone, while the JSON form sets them. Only OnAlphaLoaded
 * raises IsPrepared here; calling a reader directly does not.
 */
#include "world_map/map_alpha.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "core/logger.h"
#include "engine/base/little_endian.h"
#include "world_map/grid_point.h"

namespace MRV {

// Cell (12, 34) gives 12034. Keys are unique only while n stays within 0 to 999: (1, 1000) and (2,
// 0) both give 2000. The wrapping helpers keep large arguments clear of signed overflow.
int MapAlpha::Key(int m, int n) {
    return MRV::WrapAdd(MRV::WrapMul(m, 1000), n);
}

void MapAlpha::OnAlphaLoaded(const std::vector<uint8_t>* bytes) {
    if (!bytes) return;
    if (Parse(std::span<const uint8_t>(*bytes))) IsPrepared = true;
}

bool MapAlpha::Parse(std::span<const uint8_t> data) {
    if (data.size() < 4) {
        Logger::LogError("alpha file of {0} bytes has no record count", data.size());
        return false;
    }
    const int32_t count = engine::le::Load<int32_t>(data.data());
    // Dividing the remaining size avoids an overflowing count * 5. A file of 14 bytes has room for
    // (14 - 4) / 5 = 2 records; bytes after the announced records are ignored. The sign test must
    // come first, as a negative count would become huge as size_t.
    if (count < 0 || (data.size() - 4) / 5 < size_t(count)) {
        Logger::LogError("alpha file of {0} bytes is short of the {1} records it announces", data.size(),
                         count);
        return false;
    }
    std::unordered_map<int, uint8_t> read;
    read.reserve(size_t(count));
    const uint8_t* p = data.data() + 4;
    for (int32_t i = 0; i < count; ++i, p += 5) {
        const int m = engine::le::Load<int16_t>(p);
        const int n = engine::le::Load<int16_t>(p + 2);
        if (!read.emplace(Key(m, n), p[4]).second) {
            Logger::LogError("alpha file names cell ({0}, {1}) twice", m, n);
            return false;
        }
    }
    alphas = std::move(read);
    return true;
}

namespace {

bool ReadInt(const rapidjson::Value& obj, const char* key, int& out) {
    auto it = obj.FindMember(key);
    if (it == obj.MemberEnd() || !it->value.IsInt()) return false;
    out = it->value.GetInt();
    return true;
}

// The whole text must be the number: "12a", " 12" and "+12" fail, as does a value that does not
// fit T.
template <class T>
bool ParseNumber(std::string_view s, T& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

}  // namespace

bool MapAlpha::Parse(std::string_view text) {
    if (text.empty()) return false;
    rapidjson::Document doc;
    doc.Parse(text.data(), text.size());
    auto fail = [](std::string_view why) {
        Logger::LogError("alpha map JSON: {0}", why);
        return false;
    };
    if (doc.HasParseError() || !doc.IsObject()) return fail("not a JSON object");
    int w = 0, h = 0;
    if (!ReadInt(doc, "width", w) || !ReadInt(doc, "height", h))
        return fail("\"width\" or \"height\" missing");
    auto layers = doc.FindMember("layers");
    if (layers == doc.MemberEnd() || !layers->value.IsArray() || layers->value.Empty() ||
        !layers->value[0].IsObject())
        return fail("\"layers\" is no array of layer objects");
    auto dataMap = layers->value[0].FindMember("dataMap");
    if (dataMap == layers->value[0].MemberEnd() || !dataMap->value.IsObject())
        return fail("\"dataMap\" missing");

    // Every cell (m, n) of the map whose key is present, columns outer, rows inner. A key matches the
    // cells m = k div 1000 - j, n = k mod 1000 + 1000 j that lie inside the map; more than one (rows past
    // 999) would enter the key twice.
    std::unordered_map<int, uint8_t> read;
    for (auto& e : dataMap->value.GetObject()) {
        int key = 0;
        unsigned value = 0;
        std::string_view ks(e.name.GetString(), e.name.GetStringLength());
        if (!ParseNumber(ks, key)) return fail("key \"" + std::string(ks) + "\" is no cell key");
        if (!e.value.IsString() ||
            !ParseNumber(std::string_view(e.value.GetString(), e.value.GetStringLength()), value) ||
            value > 255)
            return fail("value of key " + std::string(ks) + " is no byte text");
        // Division rounding down, so that n0 lands in 0 to 999 for negative keys too: -1 gives m0
        // = -1 and n0 = 999. The 64-bit type lets the smallest int be negated.
        int64_t m0 = key >= 0 ? key / 1000 : -((-int64_t(key) + 999) / 1000);
        int64_t n0 = int64_t(key) - m0 * 1000;
        int matches = 0;
        // Each column to the left adds 1000 to the row. With w = 10 and h = 1500, key 2005 fits
        // (2, 5) and (1, 1005), so it is ambiguous; with h = 1000 only (2, 5) remains.
        for (int64_t m = std::min<int64_t>(m0, w - 1); m >= 0; --m) {
            if (n0 + (m0 - m) * 1000 >= h) break;
            ++matches;
        }
        if (matches > 1) return fail("key " + std::string(ks) + " names more than one cell");
        // A key outside the map is dropped without an error.
        if (matches == 0) continue;
        // Names that differ as text can still repeat a key, such as "5" and "05".
        if (!read.emplace(key, uint8_t(value)).second) return fail("key " + std::string(ks) + " repeated");
    }
    alphas = std::move(read);
    m_width = w;
    m_height = h;
    return true;
}

uint8_t MapAlpha::Get(int key) const {
    auto it = alphas.find(key);
    if (it == alphas.end()) throw std::out_of_range("alpha key " + std::to_string(key) + " is not present");
    return it->second;
}

}  // namespace MRV
