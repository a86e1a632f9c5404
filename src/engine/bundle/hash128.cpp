/*
 * Computes the MD5 digest of a block of bytes and converts digests to and from hexadecimal text,
 * with the all-zero value meaning "no valid hash".
 */
#include "engine/bundle/hash128.h"

#include <openssl/evp.h>

namespace engine {

bool Hash128::isValid() const {
    for (uint8_t b : bytes)
        if (b) return true;
    return false;
}

std::string Hash128::ToString() const {
    static const char* kHex = "0123456789abcdef";
    std::string s;
    s.reserve(32);
    for (uint8_t b : bytes) {
        // High nibble first, so the byte 0x3A becomes "3a"; Parse reads each pair in the same
        // order.
        s.push_back(kHex[b >> 4]);
        s.push_back(kHex[b & 15]);
    }
    return s;
}

Hash128 Hash128::Parse(std::string_view hex) {
    Hash128 h;
    if (hex.size() != 32) return h;
    auto val = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    for (size_t i = 0; i < 16; ++i) {
        int hi = val(hex[2 * i]), lo = val(hex[2 * i + 1]);
        // Returns a fresh value instead of h, which may already hold bytes from earlier pairs.
        if (hi < 0 || lo < 0) return Hash128{};
        h.bytes[i] = static_cast<uint8_t>(hi * 16 + lo);
    }
    return h;
}

Hash128 Hash128::Compute(std::span<const uint8_t> data) {
    Hash128 h;
    unsigned int len = 0;
    EVP_Digest(data.data(), data.size(), h.bytes.data(), &len, EVP_md5(), nullptr);
    return h;
}

}  // namespace engine
