#pragma once
// The record of a 3D ray cast. A record without a collider means "nothing hit".
#include "engine/math/vector3.h"
#include "engine/scene/object.h"

namespace engine {

class Collider;
class Transform;

struct RaycastHit {
    Ref<Collider> collider;
    Vector3 point;
    Vector3 normal;  // of the face the ray entered, unit length, against the ray
    float distance = 0;

    explicit operator bool() const;
    Ref<Transform> transform() const;
};

}  // namespace engine
