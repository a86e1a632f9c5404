/*
 * Connects a 2D collider to its physics scene and supplies the geometry its shapes are made from.
 * Changed settings mark the shape dirty, and a scene, if there is one, rebuilds at once or queues
 * the work. BuildGeometry maps the subclass's local shapes to world units, while OverlapPoint
 * tests the Box2D fixtures already built.
 */
#include "engine/physics2d/collider2d.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/physics2d/physics_limits.h"
#include "engine/physics2d/physics_scene2d.h"
#include "engine/physics2d/rigidbody2d.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"

namespace engine {

Collider2D::~Collider2D() {
    // The transform holds a pointer to this listener and must not call it after destruction. If
    // the transform goes first, OnTransformGone has already cleared watched_.
    if (watched_) watched_->RemoveListener(this);
}

void Collider2D::MarkShapeDirty(bool batched) {
    // Set even when the collider is in no scene and nothing is rebuilt now.
    shapeDirty_ = true;
    if (auto scene = scene_.lock()) batched ? scene->QueueRebuild(this) : scene->Refresh(this);
}

void Collider2D::SetOffset(Vector2 o) {
    if (!InPhysicsRange(o, kMaxPhysicsPosition)) {
        RefusePhysicsValue(*this, "offset " + PhysicsText(o) + " is not finite or beyond +-" +
                                      PhysicsText(kMaxPhysicsPosition) + "; it keeps " +
                                      PhysicsText(offset_));
        return;
    }
    offset_ = o;
    MarkShapeDirty();
}
void Collider2D::SetIsTrigger(bool t) {
    isTrigger_ = t;
    MarkShapeDirty();
}
void Collider2D::SetDensity(float d) {
    // Finite negatives pass this check and are stored as 0 below, while a positive value under the
    // minimum is refused, not rounded.
    if (!std::isfinite(d) || d > kMaxPhysicsDensity || (d > 0 && d < kMinPhysicsDensity)) {
        RefusePhysicsValue(
            *this, "density " + PhysicsText(d) + " is neither 0 nor in [" + PhysicsText(kMinPhysicsDensity) +
                       ", " + PhysicsText(kMaxPhysicsDensity) + "]; it keeps " + PhysicsText(density_));
        return;
    }
    density_ = d >= 0 ? d : 0;
    MarkShapeDirty();
}

Ref<Rigidbody2D> Collider2D::attachedRigidbody() const {
    if (IsDestroyed()) return {};
    // The body set by the scene comes first; without one the parents are searched, so a collider
    // outside a scene still gets an answer.
    if (rigidbody_) return rigidbody_->SelfRef<Rigidbody2D>();
    return GetComponentInParent<Rigidbody2D>();
}

void Collider2D::BuildGeometry(ColliderGeometry& out) const {
    LocalGeometry(out);
    const Transform* t = gameObjectPtr() ? gameObjectPtr()->transformPtr() : nullptr;
    if (!t) return;
    // Points start at z = 0 and the mapped z is dropped, so a tilt out of the plane shortens the
    // shape.
    auto world = [t](Vector2 p) { return Vector2(t->TransformPoint({p.x, p.y, 0})); };
    for (auto& poly : out.polygons)
        for (auto& p : poly) p = world(p);
    Vector3 s = t->lossyScale();
    // Circles stay round under uneven scale by taking the larger factor: scale (2, -3) turns
    // radius 0.5 into 1.5. The absolute values keep mirrored objects from getting a negative
    // radius.
    float radiusScale = std::max(std::fabs(s.x), std::fabs(s.y));
    for (auto& c : out.circles) {
        c.center = world(c.center);
        c.radius *= radiusScale;
    }
    for (auto& [a, b] : out.edges) {
        a = world(a);
        b = world(b);
    }
}

bool Collider2D::OverlapPoint(Vector2 point) const {
    // Batched changes may still be queued; without this the test would use the old shapes.
    if (auto scene = scene_.lock()) scene->FlushRebuilds();
    for (const b2Fixture* f : fixtures_)
        if (f->TestPoint({point.x, point.y})) return true;
    return false;
}

void Collider2D::OnEnable() {
    World* w = gameObjectPtr() ? gameObjectPtr()->world() : nullptr;
    if (w) w->physics2d().Add(this);
}

void Collider2D::OnTransformChanged() {
    // Only reports the move to the scene; no geometry is rebuilt in this method.
    if (auto scene = scene_.lock()) scene->MarkMoved(this);
}

void Collider2D::OnDisable() {
    if (auto scene = scene_.lock()) scene->Remove(this);
}

}  // namespace engine
