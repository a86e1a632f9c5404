#pragma once
// A 2D ray: an origin and a unit direction (a zero direction stays zero).
#include "engine/math/vector2.h"

namespace engine {

struct Ray2D {
    Vector2 origin;
    Vector2 direction;
    Ray2D() = default;
    Ray2D(Vector2 o, Vector2 d) : origin(o), direction(d.normalized()) {}
    Vector2 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
