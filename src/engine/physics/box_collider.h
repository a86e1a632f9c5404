#pragma once
// A box in its object's space: `center` and `size` are in local units, so the box turns and stretches
// with the transform.
#include "engine/math/vector3.h"
#include "engine/physics/collider.h"

namespace engine {

class BoxCollider : public Collider {
  public:
    Vector3 center;
    Vector3 size{1, 1, 1};

    bool Intersect(const Ray& ray, float maxDistance, float& distance, Vector3& normal) const override;
};

}  // namespace engine
