#pragma once
// Bundle files are stored scrambled; these undo and apply the scrambling in place.
#include <cstdint>
#include <span>
#include <vector>

namespace mrv {
void UnscrambleBundleBytes(std::span<uint8_t> bytes);
void ScrambleBundleBytes(std::span<uint8_t> bytes);
}  // namespace mrv
