#pragma once
// What the motion components share: the three ground probes with their land-state rules, the edge
// probes, gravity and the movement step. Positions are written straight to the transform.
#include "characters/land_state.h"
#include "engine/math/vector2.h"
#include "engine/physics2d/raycast_hit2d.h"

namespace engine {
class Transform;
}

namespace characters {

struct GroundProbeSpec {
    int layerMask = 0;
    float offsetUp = 0.5f;           // where the probes start above the position
    float reachDown = 0.1f;          // how far below the position they reach
    float snapGap = 0.05f;           // a grounded body stands this far below the highest hit
    bool risingMakesArising = true;  // rule 4: vy > 0 makes ARISING
    bool snap = true;                // rule 5 (off while a body is frozen)
};

// Horizontal spacing of the side probes.
inline constexpr float kSideProbeSpacing = 0.2f;

// The probe and gravity tuning that every motion component carries, under the names the scripts see.
// Only the falling speed limit starts differently from component to component.
struct ProbeSettings {
    float fallingSpeedLimit = -5000;       // lowest vertical velocity
    float groundCheckDown = 0.1f;          // how far below the position the ground probes reach
    float heroGroundOffsetH = 0.5f;        // how far above the position they start
    float gravity = 50;                    // downward acceleration
    float speed = 5;                       // not read by the motion rules
    float edgeCheckHeightOffset01 = 0.5f;  // not read by the motion rules

    // The ground probe of these settings against `layerMask`, landing `snapGap` below the highest hit.
    GroundProbeSpec Ground(int layerMask, float snapGap) const {
        GroundProbeSpec g;
        g.layerMask = layerMask;
        g.offsetUp = heroGroundOffsetH;
        g.reachDown = groundCheckDown;
        g.snapGap = snapGap;
        return g;
    }
};

// What the player and monster controllers add: the jump and the walking speed.
struct MotionSettings : ProbeSettings {
    float jumpHeight = 6;  // upward speed given by a jump
    float horiSpeed = 7;   // horizontal speed at full input
    int allowJump = 2;     // jumps allowed before landing, the ground jump included
};

// Casts the centre, right and left probes into the records and applies the land-state rules 1 to 5.
// Returns whether any probe hit (rule 6, the jump counter, is the caller's).
bool GroundProbe(engine::Transform& t, const GroundProbeSpec& spec, engine::Vector2& velocity,
                 LandState& landState, engine::RaycastHit2D& centre, engine::RaycastHit2D& right,
                 engine::RaycastHit2D& left);

struct EdgeProbeSpec {
    int layerMask = 0;
    float halfWidth = 0.25f;
    float gap = 0;           // extra distance kept from the hit point
    bool stopsBody = false;  // a hit zeroes velocity.x
};

// Casts from the position to the left (into `left`) and right (into `right`) by the half width and pushes
// the body out of what they hit: first the left hit, then the right one.
void EdgeProbe(engine::Transform& t, const EdgeProbeSpec& spec, engine::Vector2& velocity,
               engine::RaycastHit2D& left, engine::RaycastHit2D& right);

// velocity.y -= dt * gravity, kept at or above the falling speed limit.
void ApplyGravity(engine::Vector2& velocity, float dt, float gravity, float fallingSpeedLimit);

// x moves when velocity.x is not 0; y only while ARISING or FALLING; z never.
void MoveBody(engine::Transform& t, engine::Vector2 velocity, LandState landState, float dt);

}  // namespace characters
