/*
 * Forwards static calls to the 3D scene of whichever world is current at that moment. The trigger
 * setting is stored in that scene too, so switching worlds switches the setting.
 */
#include "engine/physics/physics.h"

#include "engine/physics/physics_scene.h"
#include "engine/render/camera.h"
#include "engine/scene/world.h"

namespace engine {

bool Physics::queriesHitTriggers() {
    World* w = World::current();
    return w ? w->physics3d().queriesHitTriggers : false;
}

void Physics::SetQueriesHitTriggers(bool on) {
    if (World* w = World::current()) w->physics3d().queriesHitTriggers = on;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
    // Cleared before the world is looked up, so a failed cast leaves no earlier hit in the
    // caller's record.
    hit = {};
    World* w = World::current();
    return w && w->physics3d().Raycast(ray, maxDistance, layerMask, hit);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask) {
    Ray ray;
    ray.origin = origin;
    ray.direction = direction;  // the scene makes it unit length (and refuses a zero one)
    return Raycast(ray, hit, maxDistance, layerMask);
}

}  // namespace engine
