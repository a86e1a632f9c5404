#pragma once
// Standard Base64 (RFC 4648, "+/" alphabet, "=" padding).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mrv {

std::string Base64Encode(std::span<const uint8_t> bytes);
// Whitespace is skipped; anything else outside the alphabet, a bad length or misplaced padding gives nullopt.
std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text);

}  // namespace mrv
