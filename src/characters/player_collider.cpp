/*
 * Moves a body by its stored velocity, taking its edge width from a capsule collider. Each fixed
 * step probes edges, then ground, then applies gravity and moves. Freezing stops the landing snap
 * and the movement, while the probes and gravity go on.
 */
#include "characters/player_collider.h"

#include "characters/motion.h"
#include "engine/frame/time.h"
#include "engine/physics2d/colliders2d.h"
#include "engine/physics2d/layer_mask.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace characters {

namespace {
const std::string kEdge = "EdgeCollider";
const std::string kGround = "GroundCollider";
}  // namespace

void PlayerCollider::Awake() {
    velocity = {0, 0};
    capsule2d = GetComponent<engine::CapsuleCollider2D>();
    edgeMask_ = engine::LayerMask::GetMask({&kEdge, 1});
    groundMask_ = engine::LayerMask::GetMask({&kGround, 1});
}

void PlayerCollider::Start() {
    // Second chance for a capsule that was not found in Awake.
    if (!capsule2d) capsule2d = GetComponent<engine::CapsuleCollider2D>();
}

void PlayerCollider::FixedUpdate() {
    engine::Transform* t = gameObjectPtr() ? gameObjectPtr()->transformPtr() : nullptr;
    if (!t) return;
    float dt = engine::Time::deltaTime();
    // Without a capsule there is no width to probe the edges with.
    if (capsule2d) {
        EdgeProbeSpec edge;
        edge.layerMask = edgeMask_;
        // Read at every step, so a resized capsule changes the probe width on the next one.
        edge.halfWidth = capsule2d->size().x * 0.5f;
        edge.gap = 0.01f;
        EdgeProbe(*t, edge, velocity, ray1, ray2);
    }
    GroundProbeSpec probe = Ground(groundMask_, 0.05f);
    probe.snap = !frozen();
    GroundProbe(*t, probe, velocity, landState, ray2D, ray2D01, ray2D02);
    ApplyGravity(velocity, dt, gravity, fallingSpeedLimit);
    // The edge probe above can still shift a frozen body, and velocity.y keeps dropping toward the
    // limit.
    if (!frozen()) MoveBody(*t, velocity, landState, dt);
}

}  // namespace characters
