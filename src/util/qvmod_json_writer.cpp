// The writer of QvModJSON.
#include <charconv>
#include <cmath>

#include "engine/base/utf8.h"
#include "util/qvmod_json.h"

namespace {

constexpr char kHex[] = "0123456789abcdef";

void AppendU(std::string& out, uint32_t unit) {
    out += "\\u";
    out += kHex[(unit >> 12) & 15];
    out += kHex[(unit >> 8) & 15];
    out += kHex[(unit >> 4) & 15];
    out += kHex[unit & 15];
}

void WriteString(std::string& out, const std::string& s) {
    out += '"';
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 32 && c <= 126) {
            if (c == '"' || c == '\\') out += '\\';
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        switch (c) {
            case '\b':
                out += "\\b";
                ++i;
                continue;
            case '\f':
                out += "\\f";
                ++i;
                continue;
            case '\n':
                out += "\\n";
                ++i;
                continue;
            case '\r':
                out += "\\r";
                ++i;
                continue;
            case '\t':
                out += "\\t";
                ++i;
                continue;
            default:
                break;
        }
        uint32_t cp = c < 0x80 ? (++i, c) : engine::NextCodePoint(s, i);
        if (cp < 0x10000) {
            AppendU(out, cp);
        } else {
            // Characters beyond the first plane go out as a surrogate pair.
            cp -= 0x10000;
            AppendU(out, 0xD800 + (cp >> 10));
            AppendU(out, 0xDC00 + (cp & 0x3FF));
        }
    }
    out += '"';
}

bool WriteValue(std::string& out, const mrv::JsonValue& v, int depth);

bool WriteObject(std::string& out, const mrv::JsonObject& obj, int depth) {
    if (depth > QvModJSON::MAX_DEPTH) return false;
    out += '{';
    bool first = true;
    for (const auto& [key, value] : obj) {
        if (!first) out += ',';
        first = false;
        WriteString(out, key);
        out += ':';
        if (!WriteValue(out, value, depth)) return false;
    }
    out += '}';
    return true;
}

bool WriteArray(std::string& out, const mrv::JsonArray& arr, int depth) {
    if (depth > QvModJSON::MAX_DEPTH) return false;
    out += '[';
    bool first = true;
    for (const auto& value : arr) {
        if (!first) out += ',';
        first = false;
        if (!WriteValue(out, value, depth)) return false;
    }
    out += ']';
    return true;
}

bool WriteValue(std::string& out, const mrv::JsonValue& v, int depth) {
    if (v.IsNull()) {
        out += "null";
    } else if (const bool* b = v.AsBool()) {
        out += *b ? "true" : "false";
    } else if (const double* d = v.AsNumber()) {
        if (!std::isfinite(*d)) return false;  // no JSON text for NaN or infinities
        char buf[32];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, *d);
        if (ec != std::errc()) return false;
        out.append(buf, end);
    } else if (const std::string* s = v.AsString()) {
        WriteString(out, *s);
    } else if (const mrv::JsonArray* a = v.AsArray()) {
        return WriteArray(out, *a, depth + 1);
    } else if (const mrv::JsonObject* o = v.AsObject()) {
        return WriteObject(out, *o, depth + 1);
    }
    return true;
}

template <class F>
std::optional<std::string> Encode(F write) {
    std::string out;
    out.reserve(QvModJSON::BUILDER_CAPACITY);
    if (!write(out)) return std::nullopt;
    return out;
}

}  // namespace

std::optional<std::string> QvModJSON::jsonEncode(const mrv::JsonValue& json) {
    return Encode([&](std::string& out) { return WriteValue(out, json, 0); });
}

std::optional<std::string> QvModJSON::jsonEncode(const mrv::JsonObject& json) {
    return Encode([&](std::string& out) { return WriteObject(out, json, 1); });
}

std::optional<std::string> QvModJSON::jsonEncode(const mrv::JsonArray& json) {
    return Encode([&](std::string& out) { return WriteArray(out, json, 1); });
}
