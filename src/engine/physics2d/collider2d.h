#pragma once
// Base of the 2D colliders. A collider follows its object's transform; without a Rigidbody2D on the
// object or a parent it is static. Its shapes live in the physics scene of its world while it is enabled
// on an active object.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/transform.h"

class b2Body;
class b2Fixture;

namespace engine {

class PhysicsScene2D;
class Rigidbody2D;

// A collider's geometry in world units, before the scene turns it into physics shapes.
struct ColliderGeometry {
    struct Circle {
        Vector2 center;
        float radius = 0;
    };
    std::vector<std::vector<Vector2>>
        polygons;  // any simple polygon; convex ones of up to 8 points stay whole
    std::vector<Circle> circles;
    std::vector<std::pair<Vector2, Vector2>> edges;  // two-sided segments
};

class Collider2D : public Behaviour, public TransformListener {
  public:
    Collider2D() { SkipFrameHooks(); }
    ~Collider2D() override;
    Vector2 offset() const { return offset_; }
    void SetOffset(Vector2 o);
    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool t);
    float density() const { return density_; }
    void SetDensity(float d);
    // The Rigidbody2D the collider moves with (on its object or a parent); null for a static collider.
    Ref<Rigidbody2D> attachedRigidbody() const;
    // Whether the point (world units) lies inside one of the collider's shapes (edges have no inside).
    bool OverlapPoint(Vector2 point) const;
    // The geometry in world units from the current transform.
    void BuildGeometry(ColliderGeometry& out) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnTransformChanged() override;
    void OnTransformGone() override { watched_ = nullptr; }

  protected:
    // The geometry in the collider's own units (offset included); BuildGeometry maps it to world units.
    virtual void LocalGeometry(ColliderGeometry& out) const = 0;
    // Geometry fields changed: the shapes are rebuilt at once when the collider is in a scene.
    // `batched`: one of many changes in a row (a polygon's paths): the rebuild waits for the next query or
    // step.
    void MarkShapeDirty(bool batched = false);

  private:
    friend class PhysicsScene2D;
    friend class Rigidbody2D;
    Vector2 offset_;
    bool isTrigger_ = false;
    float density_ = 1;

    // Kept by the physics scene.
    std::weak_ptr<PhysicsScene2D> scene_;
    b2Body* body_ = nullptr;  // own static body, or the rigidbody's
    bool ownsBody_ = false;
    std::vector<b2Fixture*> fixtures_;
    Rigidbody2D* rigidbody_ = nullptr;
    int slot_ = -1;
    int movedSlot_ = -1;            // index in the scene's list of moved colliders
    Transform* watched_ = nullptr;  // the transform whose changes put it on that list
    uint32_t syncedVersion_ = 0;
    bool shapeDirty_ = true;
    bool rebuildQueued_ = false;
    bool outOfRange_ = false;  // its last build was refused (logged once until it is in range again)
    // The pose the shapes were built for: world rotation and scale (static), or the pose relative to the
    // rigidbody's transform.
    Vector3 keyPosition_, keyScale_;
    Quaternion keyRotation_;
};

}  // namespace engine
