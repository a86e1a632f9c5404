/*
 * Converts float colours to bytes: 0.5 gives 127.5, rounded to 128, and 1.5 clamps to 255.
 */
#include "engine/math/color32.h"

#include <algorithm>
#include <cmath>

namespace engine {

Color32 Color32::FromColor(Color c) {
    auto ch = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

}  // namespace engine
