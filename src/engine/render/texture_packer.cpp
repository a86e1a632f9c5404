#include "engine/render/texture_packer.h"

#include <algorithm>

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>

namespace engine {
namespace {

// Places every (w, h) into a width x height area; false when they do not all fit.
bool Place(const std::vector<std::pair<int, int>>& sizes, int width, int height,
           std::vector<stbrp_rect>& out) {
    std::vector<stbrp_node> nodes(static_cast<size_t>(width));
    stbrp_context ctx;
    stbrp_init_target(&ctx, width, height, nodes.data(), static_cast<int>(nodes.size()));
    out.assign(sizes.size(), stbrp_rect{});
    if (sizes.empty()) return true;  // the packer sorts its list, and an empty one has no storage
    for (size_t i = 0; i < sizes.size(); ++i) {
        out[i].id = static_cast<int>(i);
        out[i].w = sizes[i].first;
        out[i].h = sizes[i].second;
    }
    return stbrp_pack_rects(&ctx, out.data(), static_cast<int>(out.size())) == 1;
}

// Nearest-pixel copy of `src`, scaled by 1 / 2^shift, into the atlas at (x, y).
void Blit(const Texture2D& src, int shift, std::vector<Color32>& dst, int dstWidth, int x, int y) {
    int w = src.width() >> shift, h = src.height() >> shift;
    const auto& px = src.GetPixels32();
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            dst[static_cast<size_t>(y + j) * dstWidth + x + i] =
                px[static_cast<size_t>(j << shift) * src.width() + (i << shift)];
}

}  // namespace

std::vector<Rect> PackTextures(Texture2D& atlas, const std::vector<Ref<Texture2D>>& textures, int padding,
                               int maximumAtlasSize, bool makeNoLongerReadable) {
    std::vector<Rect> rects(textures.size());
    padding = std::clamp(padding, 0, 64);
    // The largest square a texture may be: a bigger side would leave the atlas empty.
    constexpr int kMaxSide = 4096;
    static_assert(int64_t{kMaxSide} * kMaxSide <= kMaxTexturePixels);
    int maxSize = std::clamp(maximumAtlasSize, 1, kMaxSide);
    for (int shift = 0; shift < 14; ++shift) {
        std::vector<std::pair<int, int>> sizes;
        for (const auto& t : textures) {
            int w = t ? t->width() >> shift : 0, h = t ? t->height() >> shift : 0;
            sizes.emplace_back(w > 0 ? w + padding : 0, h > 0 ? h + padding : 0);
        }
        std::vector<stbrp_rect> placed;
        for (int side = 1; side <= maxSize;
             side = side * 2 > maxSize && side != maxSize ? maxSize : side * 2) {
            if (!Place(sizes, side, side, placed)) {
                if (side == maxSize) break;
                continue;
            }
            atlas.Reinitialize(side, side);
            std::vector<Color32> px(static_cast<size_t>(side) * side);
            for (size_t i = 0; i < textures.size(); ++i) {
                if (sizes[i].first == 0 || sizes[i].second == 0) continue;
                const auto& t = textures[i];
                Blit(*t, shift, px, side, placed[i].x, placed[i].y);
                float s = static_cast<float>(side);
                rects[i] = Rect(placed[i].x / s, placed[i].y / s, (t->width() >> shift) / s,
                                (t->height() >> shift) / s);
            }
            atlas.SetPixels32(std::move(px));
            atlas.Apply();
            if (makeNoLongerReadable) atlas.MarkNoLongerReadable();
            return rects;
        }
    }
    return rects;
}

}  // namespace engine
