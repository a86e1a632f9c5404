#pragma once
// Physics: the 3D ray casts of the current world, as static calls. Without a world nothing is hit.
#include <cmath>

#include "engine/math/vector3.h"
#include "engine/physics/raycast_hit.h"

namespace engine {

struct Ray;

class Physics {
  public:
    static constexpr int AllLayers = -1;
    static constexpr int DefaultRaycastLayers = ~(1 << 2);  // all but "Ignore Raycast"

    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool on);

    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = INFINITY,
                        int layerMask = DefaultRaycastLayers);
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = INFINITY,
                        int layerMask = DefaultRaycastLayers);
};

}  // namespace engine
