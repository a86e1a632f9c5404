#pragma once
// A sprite: a rectangle of a texture with a pivot and a pixels-per-unit scale.
#include "engine/assets/texture2d.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace engine {

class Sprite : public Object {
  public:
    Sprite(Ref<Texture2D> texture, Rect rect, Vector2 normalizedPivot, float pixelsPerUnit);
    // Null when the texture is missing or the rectangle lies outside it.
    static Ref<Sprite> Create(const Ref<Texture2D>& texture, Rect rect,
                              Vector2 normalizedPivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f);

    // The sprite a texture stands for where a sprite is expected: the whole texture, pivot at the centre,
    // 100 pixels per unit; one per texture (the same one again while it lives).
    static Ref<Sprite> OfTexture(const Ref<Texture2D>& texture);

    Ref<Texture2D> texture() const { return IsDestroyed() ? Ref<Texture2D>() : texture_; }
    Rect rect() const { return rect_; }
    Rect textureRect() const { return rect_; }
    // In pixels from the rectangle's bottom-left corner.
    Vector2 pivot() const { return {pivot_.x * rect_.width, pivot_.y * rect_.height}; }
    Vector2 normalizedPivot() const { return pivot_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    // Size in world units.
    Vector3 boundsSize() const { return {rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_, 0}; }

  private:
    Ref<Texture2D> texture_;
    Rect rect_;
    Vector2 pivot_;
    float pixelsPerUnit_;
};

}  // namespace engine
