#pragma once
// The 2D physics of one world, on Box2D: the bodies of the colliders and rigidbodies, the layer collision
// matrix, the casts, and the simulation in the fixed steps. Collider poses are taken from their
// transforms at the start of every fixed step and before each simulation step (and before every query
// when autoSyncTransforms is on).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/physics2d/raycast_hit2d.h"

class b2World;

namespace engine {

class Collider2D;
class Rigidbody2D;

class PhysicsScene2D : public std::enable_shared_from_this<PhysicsScene2D> {
  public:
    PhysicsScene2D();
    ~PhysicsScene2D();
    PhysicsScene2D(const PhysicsScene2D&) = delete;
    PhysicsScene2D& operator=(const PhysicsScene2D&) = delete;

    Vector2 gravity() const;
    void SetGravity(Vector2 g);
    bool queriesStartInColliders = true;  // a cast that starts inside a collider hits it at distance 0
    bool queriesHitTriggers = true;
    bool autoSyncTransforms = false;
    int velocityIterations = 8;
    int positionIterations = 3;

    void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    bool GetIgnoreLayerCollision(int layer1, int layer2) const;
    // Whether bodies on the two layers collide (the matrix's answer; casts use masks instead).
    bool LayersCollide(int layer1, int layer2) const;

    // Casts against colliders whose layer is in `layerMask`; the closest hit, or a record without collider.
    RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask);
    RaycastHit2D Linecast(Vector2 start, Vector2 end, int layerMask);
    // The same, written into `hit` (kept as it is where it already names the hit collider); whether it hit.
    bool Linecast(Vector2 start, Vector2 end, int layerMask, RaycastHit2D& hit);
    // Every hit along the ray, closest first.
    std::vector<RaycastHit2D> RaycastAll(Vector2 origin, Vector2 direction, float distance, int layerMask);
    Ref<Collider2D> OverlapPoint(Vector2 point, int layerMask);

    // Takes the pose of every moved collider and rigidbody from its transform. Only colliders whose
    // transform changed since are visited: a map of static colliders costs nothing per step.
    void SyncTransforms();
    // One fixed step: before the behaviours' FixedUpdate, and after it with the step length.
    void BeginFixedStep();
    void EndFixedStep(float dt);

    int colliderCount() const { return static_cast<int>(colliders_.size()); }
    b2World& b2world() { return *world_; }

    // Used by colliders and rigidbodies.
    void Add(Collider2D* c);
    void Remove(Collider2D* c);
    void Add(Rigidbody2D* rb);
    void Remove(Rigidbody2D* rb);
    // A rigidbody appeared or went away above these colliders' objects: rebuild them on their new body.
    void Reattach(Rigidbody2D* rb);
    void ApplyBodySettings(Rigidbody2D* rb);
    // The collider's fields changed: rebuild its shapes now.
    void Refresh(Collider2D* c);
    // The same, for fields set many at a time (a polygon's paths one by one): rebuilt once, before the
    // next query or step, so setting n paths stays linear.
    void QueueRebuild(Collider2D* c);
    void FlushRebuilds();
    // The collider's transform (or an ancestor) changed: sync it at the next SyncTransforms.
    void MarkMoved(Collider2D* c);
    int movedCount() const { return static_cast<int>(moved_.size()); }

  private:
    class Filter;
    static Rigidbody2D* FindRigidbody(const Collider2D* c);
    static bool PoseInRange(const Rigidbody2D& rb, Vector3 pos, float angle);
    RaycastHit2D Cast(Vector2 a, Vector2 b, int layerMask);
    bool CastInto(Vector2 a, Vector2 b, int layerMask, RaycastHit2D& hit);
    static bool Clear(RaycastHit2D& hit);
    void SyncCollider(Collider2D* c);
    void Unmark(Collider2D* c);
    void FlushMoves();
    void Watch(Collider2D* c);
    void Unwatch(Collider2D* c);
    void SyncBody(Rigidbody2D* rb);
    void Rebuild(Collider2D* c);
    void DropShapes(Collider2D* c);
    RaycastHit2D MakeHit(Collider2D* c, Vector2 point, Vector2 normal, float fraction, float length) const;
    void FillHit(RaycastHit2D& hit, Collider2D* c, Vector2 point, Vector2 normal, float fraction,
                 float length) const;

    std::unique_ptr<b2World> world_;
    std::unique_ptr<Filter> filter_;
    std::vector<Collider2D*> colliders_;
    std::vector<Collider2D*> moved_, syncing_;
    std::vector<Collider2D*> rebuilds_;
    int pendingMoves_ = 0;  // proxies created or moved since Box2D last emptied its move buffer
    std::vector<Rigidbody2D*> bodies_;
    uint32_t ignore_[32] = {};
};

}  // namespace engine
