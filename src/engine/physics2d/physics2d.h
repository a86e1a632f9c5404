#pragma once
// Physics2D: the 2D physics of the current world (its PhysicsScene2D), as static calls. Without a world
// the queries hit nothing and the settings read as their defaults.
#include <cmath>
#include <vector>

#include "engine/math/vector2.h"
#include "engine/physics2d/raycast_hit2d.h"

namespace engine {

class Collider2D;

class Physics2D {
  public:
    static constexpr int AllLayers = -1;
    static constexpr int DefaultRaycastLayers = ~(1 << 2);  // all but "Ignore Raycast"

    static Vector2 gravity();
    static void SetGravity(Vector2 g);
    static bool queriesStartInColliders();
    static void SetQueriesStartInColliders(bool on);
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool on);
    static bool autoSyncTransforms();
    static void SetAutoSyncTransforms(bool on);

    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);

    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance = INFINITY,
                                int layerMask = DefaultRaycastLayers);
    static RaycastHit2D Linecast(Vector2 start, Vector2 end, int layerMask = DefaultRaycastLayers);
    // Into a record the caller keeps (the motion components' probes): no new reference when the same
    // collider is hit again. Returns whether something was hit.
    static bool Linecast(Vector2 start, Vector2 end, int layerMask, RaycastHit2D& hit);
    static std::vector<RaycastHit2D> RaycastAll(Vector2 origin, Vector2 direction, float distance = INFINITY,
                                                int layerMask = DefaultRaycastLayers);
    static Ref<Collider2D> OverlapPoint(Vector2 point, int layerMask = DefaultRaycastLayers);
    static void SyncTransforms();
};

}  // namespace engine
