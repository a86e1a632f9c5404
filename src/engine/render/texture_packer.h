#pragma once
// Packing several textures into one atlas (stb_rect_pack's skyline packer).
#include <vector>

#include "engine/assets/texture2d.h"
#include "engine/math/rect.h"

namespace engine {

// Resizes `atlas` to the smallest power-of-two square (at most maximumAtlasSize) that holds every texture
// with `padding` pixels between them, copies them in and returns one rectangle per texture in atlas
// coordinates from 0 to 1 (a null texture gets an empty rectangle). When they do not fit at the maximum
// size, all are scaled down by halves until they do. The atlas is applied, and marked not readable when
// asked.
std::vector<Rect> PackTextures(Texture2D& atlas, const std::vector<Ref<Texture2D>>& textures, int padding,
                               int maximumAtlasSize, bool makeNoLongerReadable = false);

}  // namespace engine
