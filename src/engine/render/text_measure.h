#pragma once
// Text measured as it is drawn (through the font chain), for layout code outside the drawing path.
#include <string_view>

namespace engine {

// Pixels one line of `text` takes at `size`; negative when no font is found (callers then estimate).
float MeasureTextLine(std::string_view text, int size);

}  // namespace engine
