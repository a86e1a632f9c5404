#pragma once
// SpriteAtlas: sprites that share one packed texture, found by name.
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/sprite.h"

namespace engine {

class SpriteAtlas : public Object {
  public:
    SpriteAtlas() = default;
    // Packs the sprites' pixels into one texture and makes, for each, a sprite of the same name, pivot and
    // scale on it. Null entries are skipped.
    static Ref<SpriteAtlas> Create(std::string name, const std::vector<Ref<Sprite>>& sprites, int padding = 2,
                                   int maximumAtlasSize = 2048);

    int spriteCount() const { return static_cast<int>(sprites_.size()); }
    // The sprite of that name; null when the atlas has none.
    Ref<Sprite> GetSprite(std::string_view name) const;
    const std::vector<Ref<Sprite>>& GetSprites() const { return sprites_; }
    bool CanBindTo(const Ref<Sprite>& s) const;
    Ref<Texture2D> texture() const { return texture_; }
    std::string tag() const { return name(); }

  private:
    std::vector<Ref<Sprite>> sprites_;
    Ref<Texture2D> texture_;
};

}  // namespace engine
