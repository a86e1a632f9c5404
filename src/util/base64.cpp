/*
 * Converts bytes to Base64 text and back, both ways by way of a 24-bit number that holds three
 * bytes or four 6-bit digits. Encoding indexes the alphabet table, decoding reverses it by
 * character ranges, so the two must agree on the order of the digits. Neither direction keeps
 * state between calls.
 */
#include "util/base64.h"

namespace mrv {

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}
}  // namespace

std::string Base64Encode(std::span<const uint8_t> b) {
    std::string out;
    out.reserve((b.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < b.size(); i += 3) {
        uint32_t v = (uint32_t(b[i]) << 16) | (uint32_t(b[i + 1]) << 8) | b[i + 2];
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    // One or two bytes are left. The single byte 0x4D becomes v = 0x4D0000, whose top digits are
    // 19 and 16, giving "TQ==".
    if (size_t rest = b.size() - i; rest > 0) {
        uint32_t v = uint32_t(b[i]) << 16;
        if (rest == 2) v |= uint32_t(b[i + 1]) << 8;
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') clean += c;
    if (clean.size() % 4 != 0) return std::nullopt;
    std::vector<uint8_t> out;
    out.reserve(clean.size() / 4 * 3);
    for (size_t i = 0; i < clean.size(); i += 4) {
        const bool last = i + 4 == clean.size();
        int pad = 0;
        // Padding counts only in the last group; an '=' elsewhere reaches Sextet, gets -1 and
        // fails the decode.
        if (last && clean[i + 3] == '=') pad = clean[i + 2] == '=' ? 2 : 1;
        uint32_t v = 0;
        for (int k = 0; k < 4; ++k) {
            // Padded places add zero bits, so the real digits keep their positions in v.
            int s = k >= 4 - pad ? 0 : Sextet(clean[i + k]);
            if (s < 0) return std::nullopt;
            v = (v << 6) | uint32_t(s);
        }
        out.push_back(uint8_t(v >> 16));
        if (pad < 2) out.push_back(uint8_t(v >> 8));
        if (pad < 1) out.push_back(uint8_t(v));
    }
    return out;
}

}  // namespace mrv
