/*
 * Makes sprites from textures: Create checks the rectangle against the texture, and OfTexture
 * builds on it to share one whole-texture sprite through a weak pointer kept in the texture.
 */
#include "engine/assets/sprite.h"

namespace engine {

Sprite::Sprite(Ref<Texture2D> texture, Rect rect, Vector2 normalizedPivot, float pixelsPerUnit)
    : texture_(std::move(texture)),
      rect_(rect),
      pivot_(normalizedPivot),
      pixelsPerUnit_(pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f) {}

Ref<Sprite> Sprite::Create(const Ref<Texture2D>& texture, Rect rect, Vector2 normalizedPivot,
                           float pixelsPerUnit) {
    if (!texture) return {};
    // The condition states what is valid and negates it, so a NaN coordinate, which fails each
    // comparison, is refused as well.
    if (!(rect.x >= 0 && rect.y >= 0 && rect.width >= 0 && rect.height >= 0 &&
          rect.x + rect.width <= static_cast<float>(texture->width()) &&
          rect.y + rect.height <= static_cast<float>(texture->height())))
        return {};
    return Ref<Sprite>(std::make_shared<Sprite>(texture, rect, normalizedPivot, pixelsPerUnit));
}

Ref<Sprite> Sprite::OfTexture(const Ref<Texture2D>& texture) {
    if (!texture || texture->IsDestroyed()) return {};
    // The lock yields null once the shared sprite is gone; then, or if it was destroyed, a new one
    // takes its place.
    if (auto made = std::dynamic_pointer_cast<Sprite>(texture->wholeSprite().lock());
        made && !made->IsDestroyed())
        return Ref<Sprite>(made);
    Ref<Sprite> s = Create(
        texture, Rect(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())));
    if (s) {
        s->SetName(texture->name());
        texture->wholeSprite() = s.shared();
    }
    return s;
}

}  // namespace engine
