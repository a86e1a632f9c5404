/*
 * Tells whether a 3D cast hit and on which transform, both judged from the record's collider
 * reference alone.
 */
#include "engine/physics/raycast_hit.h"

#include "engine/game_object.h"
#include "engine/physics/collider.h"
#include "engine/transform.h"

namespace engine {

RaycastHit::operator bool() const {
    return !collider.IsNull();
}

Ref<Transform> RaycastHit::transform() const {
    if (collider.IsNull()) return {};
    return collider->transform();
}

}  // namespace engine
