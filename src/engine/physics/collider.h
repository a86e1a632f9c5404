#pragma once
// Base of the 3D colliders. A collider follows its object's transform (position, rotation and scale) and
// takes part in the world's ray casts while it is enabled on an active object; its layer is its object's.
#include <memory>

#include "engine/physics/raycast_hit.h"
#include "engine/scene/behaviour.h"

namespace engine {

struct Ray;
class PhysicsScene;

class Collider : public Behaviour {
  public:
    Collider() { SkipFrameHooks(); }
    bool isTrigger = false;

    // The ray against this collider alone, up to maxDistance; a ray that starts inside does not hit it.
    bool Raycast(const Ray& ray, RaycastHit& hitInfo, float maxDistance) const;
    // Only the distance and the normal: what the scene's nearest-hit search needs without building records.
    virtual bool Intersect(const Ray& ray, float maxDistance, float& distance, Vector3& normal) const = 0;

    // A reference to this collider for hit records.
    Ref<Collider> SelfRefConst() const;

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class PhysicsScene;
    std::weak_ptr<PhysicsScene> scene_;
    int slot_ = -1;  // index in the scene's list
};

}  // namespace engine
