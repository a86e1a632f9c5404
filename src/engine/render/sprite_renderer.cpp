/*
 * Derives a sprite's local corners from its pixel rectangle, pivot and pixels per unit, then takes
 * them through the object's matrix to get world bounds.
 */
#include "engine/render/sprite_renderer.h"

#include "engine/render/transform_matrix.h"
#include "engine/scene/game_object.h"

namespace engine {

Vector2 SpriteRenderer::size() const {
    if (!sprite) return {0, 0};
    Vector3 s = sprite->boundsSize();
    return {s.x, s.y};
}

std::array<Vector3, 4> SpriteRenderer::LocalCorners() const {
    if (!sprite) return {};
    float ppu = sprite->pixelsPerUnit() > 0 ? sprite->pixelsPerUnit() : 100.0f;
    Vector2 pv = sprite->pivot();
    Rect r = sprite->rect();
    // The pivot lands on the origin: 100 pixels wide, pivot 25 and 100 per unit give -0.25 to
    // 0.75, which flipX turns into 0.25 to -0.75.
    float x0 = -pv.x / ppu, x1 = (r.width - pv.x) / ppu, y0 = -pv.y / ppu, y1 = (r.height - pv.y) / ppu;
    if (flipX) x0 = -x0, x1 = -x1;
    if (flipY) y0 = -y0, y1 = -y1;
    return {Vector3(x0, y0, 0), Vector3(x1, y0, 0), Vector3(x1, y1, 0), Vector3(x0, y1, 0)};
}

Bounds SpriteRenderer::bounds() const {
    Transform* t = go_ && !IsDestroyed() ? go_->transformPtr() : nullptr;
    if (!sprite || !t) return Renderer::bounds();
    Matrix4x4f m = LocalToWorldMatrix(t);
    auto c = LocalCorners();
    Bounds b;
    // Starting at a real corner keeps the default centre from stretching the box.
    b.center = matrix::MultiplyPoint(m, c[0]);
    for (const auto& p : c) b.Encapsulate(matrix::MultiplyPoint(m, p));
    return b;
}

}  // namespace engine
