/*
 * Holds colliders as plain, non-owning pointers and answers a cast by testing them one after
 * another. Each collider stores its own index in the list, which makes removal constant-time but
 * means that slot_ and list position must change together.
 */
#include "engine/physics/physics_scene.h"

#include <cmath>

#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"

namespace engine {

PhysicsScene::~PhysicsScene() {
    // Colliders may outlive the scene; -1 lets another scene's Add accept them.
    for (Collider* c : colliders_) c->slot_ = -1;
}

void PhysicsScene::Add(Collider* c) {
    if (c->slot_ >= 0) return;
    c->scene_ = weak_from_this();
    c->slot_ = static_cast<int>(colliders_.size());
    colliders_.push_back(c);
}

void PhysicsScene::Remove(Collider* c) {
    // The last test also turns away a collider whose slot belongs to another scene's list.
    if (c->slot_ < 0 || c->slot_ >= static_cast<int>(colliders_.size()) || colliders_[c->slot_] != c) return;
    Collider* last = colliders_.back();
    colliders_[c->slot_] = last;
    // The last entry fills the gap: removing B from [A, B, C, D] gives [A, D, C] with D at slot 1.
    // If c is itself the last, this writes its own slot, so the reset to -1 has to come
    // afterwards.
    last->slot_ = c->slot_;
    colliders_.pop_back();
    c->slot_ = -1;
    c->scene_.reset();
}

bool PhysicsScene::Raycast(const Ray& ray, float maxDistance, int layerMask, RaycastHit& hit) const {
    hit = {};
    Ray unit(ray.origin, ray.direction);
    Vector3 o = unit.origin, d = unit.direction;
    // One NaN or infinite component makes the sum non-finite, so a single check covers all three.
    // An infinite maxDistance is allowed.
    if (!std::isfinite(o.x + o.y + o.z) || !std::isfinite(d.x + d.y + d.z) || d.magnitude() == 0 ||
        std::isnan(maxDistance) || maxDistance < 0)
        return false;
    const unsigned mask = static_cast<unsigned>(layerMask);
    const Collider* best = nullptr;
    // Also the limit passed to later tests, so Intersect can drop farther colliders early. The
    // !best check below admits a first hit at exactly maxDistance.
    float bestDistance = maxDistance;
    Vector3 bestNormal;
    for (const Collider* c : colliders_) {
        const GameObject* go = c->gameObjectPtr();
        if (!go || (c->isTrigger && !queriesHitTriggers)) continue;
        int layer = go->layer();
        if (layer < 0 || layer >= 32 || !(mask & (1u << layer))) continue;
        float d = 0;
        Vector3 n;
        // Nearest wins; on a tie the collider met first in the list keeps it.
        if (c->Intersect(unit, bestDistance, d, n) && (!best || d < bestDistance)) {
            best = c;
            bestDistance = d;
            bestNormal = n;
        }
    }
    if (!best) return false;
    hit.collider = best->SelfRefConst();
    hit.point = unit.origin + unit.direction * bestDistance;
    hit.normal = bestNormal;
    hit.distance = bestDistance;
    return true;
}

}  // namespace engine
