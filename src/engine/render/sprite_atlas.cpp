/*
 * Builds an atlas by copying each sprite's pixels into a texture of its own, packing those, and
 * making new sprites over the packed rectangles. Lookups afterwards go by name, which the packed
 * sprites take from their sources.
 */
#include "engine/render/sprite_atlas.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/debug.h"
#include "engine/render/texture_packer.h"

namespace engine {

Ref<SpriteAtlas> SpriteAtlas::Create(std::string name, const std::vector<Ref<Sprite>>& sprites, int padding,
                                     int maximumAtlasSize) {
    auto atlas = std::make_shared<SpriteAtlas>();
    atlas->SetName(std::move(name));
    // Each sprite's rectangle cut out as a texture of its own, then packed.
    std::vector<Ref<Sprite>> used;
    std::vector<Ref<Texture2D>> cuts;
    for (const auto& s : sprites) {
        if (!s || !s->texture()) continue;
        Rect r = s->rect();
        // Whole pixels only: a rectangle at x 3.5 with width 16.5 is cut from column 3, 16 pixels
        // wide.
        int x = static_cast<int>(std::floor(r.x)), y = static_cast<int>(std::floor(r.y));
        int w = static_cast<int>(r.width), h = static_cast<int>(r.height);
        auto cut = Texture2D::Create(w, h);
        cut->SetPixels(0, 0, w, h, s->texture()->GetPixels(x, y, w, h));
        // Both lists grow together, so the packer's rectangle i belongs to used[i] even after
        // entries were skipped.
        used.push_back(s);
        cuts.push_back(cut);
    }
    atlas->texture_ = Texture2D::Create(0, 0);
    atlas->texture_->SetName(atlas->name());
    auto rects = PackTextures(*atlas->texture_, cuts, padding, maximumAtlasSize);
    // Not even shrunk do they fit (the padding stays): say why instead of handing out an empty atlas.
    if (!cuts.empty() &&
        std::none_of(rects.begin(), rects.end(), [](const Rect& r) { return r.width > 0; })) {
        Debug::LogError("SpriteAtlas " + atlas->name() + ": " + std::to_string(cuts.size()) +
                        " sprites with padding " + std::to_string(padding) + " do not fit in " +
                        std::to_string(maximumAtlasSize) + " x " + std::to_string(maximumAtlasSize) +
                        " pixels; pack fewer sprites per atlas or less padding");
        return {};
    }
    // The packed texture is square, so its width converts both axes from 0..1 to pixels: 0.25 on a
    // side of 256 is pixel 64.
    float side = static_cast<float>(atlas->texture_->width());
    for (size_t i = 0; i < used.size(); ++i) {
        Rect n = rects[i];
        Rect px(n.x * side, n.y * side, n.width * side, n.height * side);
        // Scaled down when the atlas was too small: the same world size through a smaller scale.
        float scale = used[i]->rect().width > 0 ? px.width / used[i]->rect().width : 1.0f;
        auto made = Sprite::Create(atlas->texture_, px, used[i]->normalizedPivot(),
                                   used[i]->pixelsPerUnit() * (scale > 0 ? scale : 1.0f));
        if (!made) continue;
        made->SetName(used[i]->name());
        atlas->sprites_.push_back(made);
    }
    return Ref<SpriteAtlas>(std::move(atlas));
}

// With duplicate names the first one packed is returned.
Ref<Sprite> SpriteAtlas::GetSprite(std::string_view name) const {
    for (const auto& s : sprites_)
        if (s && s->name() == name) return s;
    return {};
}

// A sprite matches by identity or by name, so a source sprite binds as well as its packed copy
// while their names agree.
bool SpriteAtlas::CanBindTo(const Ref<Sprite>& s) const {
    if (!s) return false;
    for (const auto& own : sprites_)
        if (own == s || (own && own->name() == s->name())) return true;
    return false;
}

}  // namespace engine
