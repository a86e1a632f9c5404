/*
 * Stateless steps that act on the transform, velocity and land state handed in by the caller. The
 * probes correct the position and may change the velocity; ApplyGravity and MoveBody then advance
 * both. GroundProbe decides whether MoveBody applies vertical speed at all, so it has to run
 * first.
 */
#include "characters/motion.h"

#include <algorithm>

#include "engine/physics2d/physics2d.h"
#include "engine/scene/transform.h"

namespace characters {

using engine::Physics2D;
using engine::RaycastHit2D;
using engine::Vector2;
using engine::Vector3;

bool GroundProbe(engine::Transform& t, const GroundProbeSpec& spec, Vector2& velocity, LandState& landState,
                 RaycastHit2D& centre, RaycastHit2D& right, RaycastHit2D& left) {
    Vector3 p = t.position();
    auto cast = [&](float dx, RaycastHit2D& into) {
        return Physics2D::Linecast({p.x + dx, p.y + spec.offsetUp}, {p.x + dx, p.y - spec.reachDown},
                                   spec.layerMask, into);
    };
    bool hitCentre = cast(0, centre);
    bool hitRight = cast(kSideProbeSpacing, right);
    bool hitLeft = cast(-kSideProbeSpacing, left);
    bool hit = hitCentre || hitRight || hitLeft;
    float vy = velocity.y;

    // The order matters: a body past its peak becomes FALLING here and can land through the next
    // rule in the same call. While it still rises, a hit does not ground it, so a jump can leave
    // the floor.
    if (vy < 0 && landState == LandState::ARISING) landState = LandState::FALLING;  // 1
    if (hit && landState == LandState::FALLING) landState = LandState::GROUNDED;    // 2
    if (!hit && landState == LandState::GROUNDED) {                                 // 3
        // Gravity keeps building downward speed while the body stands. Clearing it makes a walk
        // off a ledge start falling from rest.
        velocity.y = 0;
        vy = 0;
        landState = LandState::FALLING;
    } else if (hit && vy == 0 && landState == LandState::ARISING) {
        landState = LandState::FALLING;
    }
    if (spec.risingMakesArising && vy > 0 && landState != LandState::ARISING)
        landState = LandState::ARISING;                          // 4
    if (spec.snap && hit && landState == LandState::GROUNDED) {  // 5
        float highest = -9999;
        if (hitCentre) highest = std::max(highest, centre.point.y);
        if (hitRight) highest = std::max(highest, right.point.y);
        if (hitLeft) highest = std::max(highest, left.point.y);
        // A body already standing there is left untouched: no transform change, no collider re-sync.
        float y = highest - spec.snapGap;
        if (y != p.y) t.SetPosition({p.x, y, p.z});
    }
    return hit;
}

void EdgeProbe(engine::Transform& t, const EdgeProbeSpec& spec, Vector2& velocity, RaycastHit2D& left,
               RaycastHit2D& right) {
    Vector3 p = t.position();
    bool hitLeft = Physics2D::Linecast({p.x, p.y}, {p.x - spec.halfWidth, p.y}, spec.layerMask, left);
    bool hitRight = Physics2D::Linecast({p.x, p.y}, {p.x + spec.halfWidth, p.y}, spec.layerMask, right);
    if (!hitLeft && !hitRight) return;
    float x = p.x;
    if (hitLeft) x = left.point.x + spec.halfWidth + spec.gap;
    // Replaces the left result when both sides hit. A right hit at 0.5 with half width 0.25 and
    // gap 0.05 gives x = 0.2.
    if (hitRight) x = right.point.x - spec.halfWidth - spec.gap;
    if (spec.stopsBody) velocity.x = 0;
    if (x != p.x) t.SetPosition({x, p.y, p.z});
}

void ApplyGravity(Vector2& velocity, float dt, float gravity, float fallingSpeedLimit) {
    velocity.y -= dt * gravity;
    // The limit is negative: at -50, a speed of -50.5 is raised back to -50.
    if (velocity.y < fallingSpeedLimit) velocity.y = fallingSpeedLimit;
}

void MoveBody(engine::Transform& t, Vector2 velocity, LandState landState, float dt) {
    bool vertical = landState == LandState::ARISING || landState == LandState::FALLING;
    // A grounded body without horizontal speed is not written to, whatever its velocity.y has
    // built up to.
    if (velocity.x == 0 && !vertical) return;
    Vector3 p = t.position();
    if (velocity.x != 0) p.x += velocity.x * dt;
    if (vertical) p.y += velocity.y * dt;
    t.SetPosition(p);
}

}  // namespace characters
