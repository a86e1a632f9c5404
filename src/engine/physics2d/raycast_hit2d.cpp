/*
 * Tells whether a cast record holds a hit and reaches the body and transform through its collider,
 * giving empty references when there is none.
 */
#include "engine/physics2d/raycast_hit2d.h"

#include "engine/physics2d/collider2d.h"
#include "engine/physics2d/rigidbody2d.h"
#include "engine/scene/transform.h"

namespace engine {

RaycastHit2D::operator bool() const {
    return static_cast<bool>(collider);
}
Ref<Rigidbody2D> RaycastHit2D::rigidbody() const {
    return collider ? collider->attachedRigidbody() : Ref<Rigidbody2D>();
}
Ref<Transform> RaycastHit2D::transform() const {
    return collider ? collider->transform() : Ref<Transform>();
}

}  // namespace engine
