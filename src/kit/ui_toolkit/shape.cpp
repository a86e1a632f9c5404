/*
 * Stores what a shape should look like, tests whether a point lies on it and sizes pictures to
 * their textures; the Draw calls only record size, kind and colours.
 */
#include "kit/ui_toolkit/shape.h"

#include "kit/ui_toolkit/texture_object.h"

namespace kit::ui {

void Shape::DrawRect(float w, float h, float line, engine::Color lineC, engine::Color fill) {
    SetSize(w, h);
    kind = Kind::Rect;
    lineSize = line;
    lineColor = lineC;
    fillColor = fill;
}

void Shape::DrawEllipse(float w, float h, engine::Color fill) {
    SetSize(w, h);
    kind = Kind::Ellipse;
    fillColor = fill;
}

bool Shape::ContainsLocal(engine::Vector2 p) const {
    if (kind != Kind::Ellipse) return UIObject::ContainsLocal(p);
    if (width() <= 0 || height() <= 0) return false;
    // Offsets are measured in radii: on a 100 by 50 ellipse the point (90, 45) gives 0.8 and 0.8,
    // squares summing to 1.28, so outside.
    float dx = (p.x - width() / 2) / (width() / 2), dy = (p.y - height() / 2) / (height() / 2);
    return dx * dx + dy * dy <= 1;
}

void Picture::SetNativeSize() {
    if (texture) SetSize(static_cast<float>(texture->width()), static_cast<float>(texture->height()));
}

}  // namespace kit::ui
