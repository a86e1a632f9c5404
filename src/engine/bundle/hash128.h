#pragma once
// 128-bit content hash of a bundle, written as 32 lower-case hexadecimal digits.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace engine {

struct Hash128 {
    std::array<uint8_t, 16> bytes{};

    bool isValid() const;  // false for the all-zero hash
    std::string ToString() const;
    // Parses 32 hexadecimal digits; the zero hash for anything else.
    static Hash128 Parse(std::string_view hex);
    // MD5 of the data.
    static Hash128 Compute(std::span<const uint8_t> data);
    bool operator==(const Hash128&) const = default;
};

}  // namespace engine
