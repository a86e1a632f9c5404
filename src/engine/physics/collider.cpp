/*
 * Enabling enters the collider in its world's 3D scene and disabling takes it out. The direct
 * Raycast needs no such entry: it asks the subclass's Intersect and turns the answer into a full
 * record.
 */
#include "engine/physics/collider.h"

#include "engine/physics/physics_scene.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace engine {

bool Collider::Raycast(const Ray& ray, RaycastHit& hitInfo, float maxDistance) const {
    hitInfo = {};
    float distance = 0;
    Vector3 normal;
    if (IsDestroyed() || !Intersect(ray, maxDistance, distance, normal)) return false;
    hitInfo.collider = SelfRefConst();
    hitInfo.point = ray.origin + ray.direction * distance;
    hitInfo.normal = normal;
    hitInfo.distance = distance;
    return true;
}

// Shares ownership with the existing owners, so the collider must already be held by a shared_ptr;
// otherwise shared_from_this throws.
Ref<Collider> Collider::SelfRefConst() const {
    return Ref<Collider>(
        std::static_pointer_cast<Collider>(std::const_pointer_cast<Object>(shared_from_this())));
}

void Collider::OnEnable() {
    World* w = gameObjectPtr() ? gameObjectPtr()->world() : nullptr;
    if (w) w->physics3d().Add(this);
}

void Collider::OnDisable() {
    // The link is weak: if the scene went first, there is nothing left to leave.
    if (auto scene = scene_.lock()) scene->Remove(this);
}

}  // namespace engine
