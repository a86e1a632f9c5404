/*
 * Decodes and encodes UTF-8 one code point at a time, with U+FFFD standing in for whatever is
 * malformed. NextCodePoint does the checking, and AppendValidUtf8 builds on it to repair a whole
 * string. The caller must keep the index below the string's length when decoding.
 */
#include "engine/base/utf8.h"

namespace engine {

uint32_t NextCodePoint(std::string_view s, size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    // The bytes 80 to BF only continue a sequence, C0 and C1 could only start overlong forms, and
    // F5 upwards would exceed U+10FFFF.
    const int len = b0 >= 0xF0 && b0 <= 0xF4  ? 4
                    : b0 >= 0xE0 && b0 < 0xF0 ? 3
                    : b0 >= 0xC2 && b0 < 0xE0 ? 2
                                              : 0;
    if (len == 0 || i + len > s.size()) {
        ++i;
        return 0xFFFD;
    }
    uint32_t cp = b0 & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
    for (int k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            // Only the lead byte is skipped, so the next one is examined afresh: E2 41 42 gives
            // U+FFFD, then "A" and "B".
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Rejects overlong forms: E0 80 80 decodes to 0, below the 0x800 that needs three bytes.
    const uint32_t minimum = len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += len;
    return cp;
}

void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

void AppendValidUtf8(std::string& out, std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        const size_t start = i;
        const uint32_t cp = NextCodePoint(s, i);
        // A failed decode advances one byte, so U+FFFD with three bytes consumed was really in the
        // input.
        if (cp == 0xFFFD && !(i - start == 3 && s.substr(start, 3) == "\xEF\xBF\xBD")) {
            AppendUtf8(out, 0xFFFD);
        } else {
            out.append(s.substr(start, i - start));
        }
    }
}

}  // namespace engine
