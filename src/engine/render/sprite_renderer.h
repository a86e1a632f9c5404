#pragma once
// SpriteRenderer: draws a sprite at its object's place, tinted by `color`, mirrored by flipX/flipY about
// the object's origin.
#include <array>

#include "engine/assets/sprite.h"
#include "engine/render/renderer.h"

namespace engine {

class SpriteRenderer : public Renderer {
  public:
    enum class DrawMode { Simple = 0, Sliced = 1, Tiled = 2 };

    Ref<Sprite> sprite;
    Color color = Color::white();
    bool flipX = false;
    bool flipY = false;
    DrawMode drawMode = DrawMode::Simple;

    // The sprite's size in world units before the transform ((0, 0) without a sprite).
    Vector2 size() const;
    // Corners in the object's local space (flips applied), order bottom-left, bottom-right, top-right,
    // top-left.
    std::array<Vector3, 4> LocalCorners() const;
    Bounds bounds() const override;
};

}  // namespace engine
