/*
 * Drives a body with a small state machine stepped at the fixed rate. StateLogic picks the state
 * from the land state left by the previous step, and Enter sets the velocity for it. The probes
 * then correct position and land state before gravity and movement use them. StateLogic never
 * enters Arising itself; that takes a ChangeState call.
 */
#include "characters/monster_controller.h"

#include "characters/motion.h"
#include "characters/motion_random.h"
#include "engine/animation/animator.h"
#include "engine/frame/time.h"
#include "engine/physics2d/layer_mask.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace characters {

namespace {
const std::string kMap = "Map";
const std::string kEdge = "Edge";
}  // namespace

float MonsterController::RandomPause() {
    // The division is on integers and comes before the cast, so a draw of 79 gives 7, not 7.9.
    return static_cast<float>(MotionRandom::Range(20, 80) / 10);
}

void MonsterController::Awake() {
    velocity = {0, 0};
    animator = GetComponentInChildren<engine::Animator>();
    mapMask_ = engine::LayerMask::GetMask({&kMap, 1});
    edgeMask_ = engine::LayerMask::GetMask({&kEdge, 1});
}

void MonsterController::Start() {
    if (!animator) animator = GetComponentInChildren<engine::Animator>();
    // Calls Enter directly because fsmState already starts as Idle and ChangeState would return at
    // once.
    Enter(States::Idle);
}

void MonsterController::Update() {
    stateTime += engine::Time::deltaTime();
}

void MonsterController::SetVelocityX(float v) {
    if (animator) animator->SetFloat("velocityX", v);
}

void MonsterController::ChangeState(States state) {
    // Asking for the current state neither restarts its timer nor repeats Enter, so a second
    // Arising request during a jump adds no speed.
    if (state == fsmState) return;
    stateTime = 0;
    fsmState = state;
    Enter(state);
}

void MonsterController::Enter(States state) {
    switch (state) {
        case States::Idle:
            velocity = {0, 0};
            SetVelocityX(0);
            break;
        case States::Run: {
            int r = MotionRandom::Range(0, 100);
            // Draws run from 0 to 99: 51 to 99 go right, 0 to 50 go left.
            float direction = r > 50 ? 1.0f : -1.0f;
            velocity.x = horiSpeed * direction;
            // The animator gets 1 for both directions; the sign stays in velocity.x.
            SetVelocityX(1);
            break;
        }
        case States::Arising:
            // Must be set here, since FixedUpdate turns off the probe rule that would derive
            // ARISING from upward speed.
            landState = LandState::ARISING;
            jumpNumber += 1;
            // With a jumpHeight of 6, a body rising at 2 goes to 8, while one falling at -3 starts
            // at 6.
            velocity.y = velocity.y > 0 ? velocity.y + jumpHeight : jumpHeight;
            break;
        default:
            break;
    }
}

void MonsterController::StateLogic() {
    switch (fsmState) {
        case States::Idle:
            if (landState != LandState::FALLING) {
                // The limit is redrawn at every fixed step, so the state can end on any step after
                // 2 seconds and surely ends once past 7.
                if (stateTime > RandomPause()) {
                    stateTime = 0;
                    fsmState = States::Run;
                    Enter(States::Run);
                }
            } else {
                // Enter is not called, and it has no case for Falling anyway; velocity.x is kept,
                // so a running body keeps drifting as it falls.
                stateTime = 0;
                fsmState = States::Falling;
            }
            return;
        case States::Run:
            if (landState != LandState::FALLING) {
                if (stateTime > RandomPause()) ChangeState(States::Idle);
            } else {
                stateTime = 0;
                fsmState = States::Falling;
            }
            return;
        case States::Arising:
            if (landState == LandState::FALLING) {
                stateTime = 0;
                // A probe can turn ARISING into FALLING and then GROUNDED within one call, hence
                // the direct landing branch below.
                fsmState = States::Falling;
            } else if (landState == LandState::GROUNDED) {
                ChangeState(States::Idle);
            }
            return;
        case States::Falling:
            if (landState == LandState::GROUNDED) ChangeState(States::Idle);
            return;
        default:
            return;
    }
}

void MonsterController::FixedUpdate() {
    engine::Transform* t = gameObjectPtr() ? gameObjectPtr()->transformPtr() : nullptr;
    if (!t) return;
    float dt = engine::Time::deltaTime();
    StateLogic();

    EdgeProbeSpec edge;
    edge.layerMask = edgeMask_;
    edge.halfWidth = w * 0.5f;
    edge.stopsBody = true;
    EdgeProbe(*t, edge, velocity, ray1, ray2);

    GroundProbeSpec probe = Ground(mapMask_, 0.1f);
    probe.risingMakesArising = false;
    GroundProbe(*t, probe, velocity, landState, ray2D, ray2D01, ray2D02);
    if (landState == LandState::GROUNDED) jumpNumber = 0;

    ApplyGravity(velocity, dt, gravity, fallingSpeedLimit);
    MoveBody(*t, velocity, landState, dt);
}

}  // namespace characters
