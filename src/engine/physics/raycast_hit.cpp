/*
 * Both members depend on the collider reference alone: when it is null, the record is false and
 * its transform empty.
 */
#include "engine/physics/raycast_hit.h"

#include "engine/physics/collider.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace engine {

RaycastHit::operator bool() const {
    return !collider.IsNull();
}

Ref<Transform> RaycastHit::transform() const {
    if (collider.IsNull()) return {};
    return collider->transform();
}

}  // namespace engine
