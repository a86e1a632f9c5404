/*
 * Every fixed step pushes the body out of edges, settles its land state, then applies gravity and
 * moves it. The velocity carries over between steps, and gravity changes only its vertical part.
 */
#include "characters/monster_collider.h"

#include "characters/motion.h"
#include "engine/frame/time.h"
#include "engine/physics2d/layer_mask.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace characters {

namespace {
const std::string kMap = "Map";
const std::string kEdge = "Edge";
}  // namespace

void MonsterCollider::Awake() {
    velocity = {0, 0};
    mapMask_ = engine::LayerMask::GetMask({&kMap, 1});
    edgeMask_ = engine::LayerMask::GetMask({&kEdge, 1});
}

void MonsterCollider::FixedUpdate() {
    engine::Transform* t = gameObjectPtr() ? gameObjectPtr()->transformPtr() : nullptr;
    if (!t) return;
    float dt = engine::Time::deltaTime();
    EdgeProbeSpec edge;
    edge.layerMask = edgeMask_;
    edge.halfWidth = width * 0.5f;
    edge.gap = 0.05f;
    // Runs before the ground probe, which reads the position afresh and so casts from the
    // corrected x.
    EdgeProbe(*t, edge, velocity, ray1, ray2);

    GroundProbe(*t, Ground(mapMask_, 0.1f), velocity, landState, ray2D, ray2D01, ray2D02);
    ApplyGravity(velocity, dt, gravity, fallingSpeedLimit);
    MoveBody(*t, velocity, landState, dt);
}

}  // namespace characters
