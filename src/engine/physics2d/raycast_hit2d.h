#pragma once
// The record of a 2D ray or line cast. A record without a collider means "nothing hit".
#include "engine/math/vector2.h"
#include "engine/scene/object.h"

namespace engine {

class Collider2D;
class Rigidbody2D;
class Transform;

struct RaycastHit2D {
    Ref<Collider2D> collider;
    Vector2 point;
    Vector2 normal;
    Vector2 centroid;  // the cast's origin moved to the hit (equals point for rays)
    float distance = 0;
    float fraction = 0;  // of the cast length

    explicit operator bool() const;
    Ref<Rigidbody2D> rigidbody() const;
    Ref<Transform> transform() const;
};

}  // namespace engine
