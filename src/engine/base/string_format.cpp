/*
 * Turns values into culture-free text and fills indexed holes in a format string. Arguments arrive
 * already converted by ToDisplayString, so FormatIndexed deals with strings alone, and
 * ApplyFormatItem reads a number back from its text when a hole asks for a certain format. Bad
 * input yields unformatted text, not an error.
 */
#include "engine/base/string_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {

std::string ToDisplayString(std::string_view s) {
    return std::string(s);
}
std::string ToDisplayString(const char* s) {
    return s ? std::string(s) : std::string();
}
std::string ToDisplayString(const std::string& s) {
    return s;
}
std::string ToDisplayString(bool b) {
    return b ? "True" : "False";
}
std::string ToDisplayString(long long v) {
    return std::to_string(v);
}
std::string ToDisplayString(unsigned long long v) {
    return std::to_string(v);
}

// A template, so that a float is not widened first: 0.1f prints as 0.1, whereas the same value as
// a double would print as 0.10000000149011612.
template <class F>
static std::string ShortestReal(F v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

std::string ToDisplayString(double d) {
    return ShortestReal(d);
}
std::string ToDisplayString(float f) {
    return ShortestReal(f);
}

std::string ApplyFormatItem(const std::string& plain, std::string_view item) {
    if (item.empty()) return plain;
    char kind = item[0];
    int digits = -1;
    if (item.size() > 1) {
        int d = 0;
        auto r = std::from_chars(item.data() + 1, item.data() + item.size(), d);
        // The precision must be a whole number from 0 to 99 filling the rest of the item; "F2x"
        // returns the plain text.
        if (r.ec != std::errc() || r.ptr != item.data() + item.size() || d < 0 || d > 99) return plain;
        digits = d;
    }
    char* end = nullptr;
    double value = std::strtod(plain.c_str(), &end);
    // The whole text has to parse as a number, so a word, or "12 px", passes through unchanged.
    if (plain.empty() || end != plain.c_str() + plain.size()) return plain;
    char buf[128];
    switch (kind) {
        case 'F':
        case 'f':
            std::snprintf(buf, sizeof buf, "%.*f", digits < 0 ? 2 : digits, value);
            return buf;
        case 'N':
        case 'n': {
            std::snprintf(buf, sizeof buf, "%.*f", digits < 0 ? 2 : digits, std::fabs(value));
            std::string s(buf);
            size_t dot = s.find('.');
            size_t intEnd = dot == std::string::npos ? s.size() : dot;
            // Commas go in from the right, so earlier insertions don't shift the later positions.
            // For "1234567.50" the integer part ends at 7: i = 4 gives "1234,567.50", then i = 1
            // gives "1,234,567.50". Stopping at 0 keeps "123" free of a leading comma.
            for (long i = static_cast<long>(intEnd) - 3; i > 0; i -= 3) s.insert(static_cast<size_t>(i), ",");
            // The sign is added last because grouping counts characters: with it in place, -123
            // would become "-,123".
            return value < 0 ? "-" + s : s;
        }
        case 'D':
        case 'd': {
            // The fraction is cut off, not rounded: 3.9 with "D4" gives "0003".
            long long v = static_cast<long long>(value);
            std::snprintf(buf, sizeof buf, "%0*lld", digits < 0 ? 1 : digits, v);
            return buf;
        }
        case 'X':
        case 'x': {
            long long v = static_cast<long long>(value);
            std::snprintf(buf, sizeof buf, kind == 'X' ? "%0*llX" : "%0*llx", digits < 0 ? 1 : digits, v);
            return buf;
        }
        default:
            return plain;
    }
}

std::string FormatIndexed(std::string_view format, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(format.size() + 16);
    for (size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (c == '{') {
            if (i + 1 < format.size() && format[i + 1] == '{') {
                out += '{';
                ++i;
                continue;
            }
            size_t close = format.find('}', i);
            if (close == std::string_view::npos) {
                out.append(format.substr(i));
                return out;
            }
            std::string_view hole = format.substr(i + 1, close - i - 1);
            std::string_view item;
            if (size_t colon = hole.find(':'); colon != std::string_view::npos) {
                item = hole.substr(colon + 1);
                hole = hole.substr(0, colon);
            }
            size_t index = 0;
            auto r = std::from_chars(hole.data(), hole.data() + hole.size(), index);
            if (hole.empty() || r.ec != std::errc() || r.ptr != hole.data() + hole.size() ||
                index >= args.size()) {
                // Holes filled so far stay filled; the rest, from this brace on, is copied as it
                // stands. An alignment such as "{0,5}" ends here too, since the index must be
                // digits alone.
                out.append(format.substr(i));
                return out;
            }
            out += ApplyFormatItem(args[index], item);
            // Continue after the closing brace. The inserted argument is not scanned again, so
            // braces inside it are harmless.
            i = close;
        } else if (c == '}' && i + 1 < format.size() && format[i + 1] == '}') {
            out += '}';
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace engine
