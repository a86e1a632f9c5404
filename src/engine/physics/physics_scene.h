#pragma once
// The 3D colliders of one world and the ray casts against them. No simulation: the colliders are only
// tested by casts, each against its transform as it is at the time of the cast.
#include <memory>
#include <vector>

#include "engine/physics/raycast_hit.h"

namespace engine {

struct Ray;
class Collider;

class PhysicsScene : public std::enable_shared_from_this<PhysicsScene> {
  public:
    PhysicsScene() = default;
    ~PhysicsScene();
    PhysicsScene(const PhysicsScene&) = delete;
    PhysicsScene& operator=(const PhysicsScene&) = delete;

    bool queriesHitTriggers = false;

    // The nearest collider on a layer in `layerMask` that the ray enters within maxDistance.
    bool Raycast(const Ray& ray, float maxDistance, int layerMask, RaycastHit& hit) const;
    int colliderCount() const { return static_cast<int>(colliders_.size()); }

    void Add(Collider* c);
    void Remove(Collider* c);

  private:
    std::vector<Collider*> colliders_;
};

}  // namespace engine
