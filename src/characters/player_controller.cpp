/*
 * Moves a player one physics step at a time from input, a state machine and ground probes.
 * FixedUpdate reads the input, lets StateLogic choose the state and horizontal speed, then probes
 * the ground, applies gravity and moves the body. These steps share velocity and landState:
 * StateLogic works with the landState left by the previous step, and the probe refreshes it for
 * the next. Entry actions such as the jump impulse and the choice of animation sit in Enter.
 */
#include "characters/player_controller.h"

#include "characters/motion.h"
#include "core/logger.h"
#include "engine/frame/time.h"
#include "engine/physics2d/colliders2d.h"
#include "engine/physics2d/layer_mask.h"
#include "engine/physics2d/physics2d.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "kit/input_reader/input.h"
#include "kit/skeleton/skeleton_animation.h"

namespace characters {

namespace {
const std::string kMap = "Map";
}

void PlayerController::Awake() {
    capsule2d = GetComponent<engine::CapsuleCollider2D>();
    skeletonAnimation = GetComponentInChildren<kit::SkeletonAnimation>();
    velocity = {0, 0};
    mapMask_ = engine::LayerMask::GetMask({&kMap, 1});
    engine::Physics2D::IgnoreLayerCollision(6, 8);
}

void PlayerController::Start() {
    // Parts added after the controller (scripts build objects piece by piece) are found here.
    if (!capsule2d) capsule2d = GetComponent<engine::CapsuleCollider2D>();
    if (!skeletonAnimation) skeletonAnimation = GetComponentInChildren<kit::SkeletonAnimation>();
    // Enter is called directly because fsmState already starts as Idle: ChangeState would return
    // at once and the idle animation would not start.
    Enter(States::Idle);
}

void PlayerController::Play(const std::string& name, bool loop) {
    // Asking for the animation that is already current leaves it running with its present loop
    // flag, so going from WALK to Run does not restart the clip.
    if (skeletonAnimation && skeletonAnimation->AnimationName() != name)
        skeletonAnimation->SetAnimation(0, name, loop);
}

void PlayerController::ChangeState(States state) {
    if (state == fsmState) return;
    fsmState = state;
    Enter(state);
}

void PlayerController::onJump(int test) {
    Logger::Log("{0}", test);
    ChangeState(States::Arising);
}

void PlayerController::Enter(States state) {
    float h = kit::Input::GetAxis(kit::Input::kHorizontal);
    float j = joystickVelocity.x;
    float axis = h != 0 ? h : j;
    switch (state) {
        case States::Idle:
            velocity = {0, 0};
            Play("idle", true);
            break;
        case States::WALK:
            velocity.x = j * horiSpeed;
            Play("walk", true);
            break;
        case States::Run:
            velocity.x = axis * horiSpeed;
            Play("walk", true);
            break;
        case States::Arising:
            landState = LandState::ARISING;
            jumpNumber += 1;
            // A jump while rising adds to the speed; otherwise it replaces it, so a fall does not
            // weaken the jump. With jumpHeight 5, a velocity.y of 2 becomes 7 and one of -4
            // becomes 5.
            velocity.y = velocity.y > 0 ? velocity.y + jumpHeight : jumpHeight;
            Play("walk", false);
            break;
        case States::Falling:
            Play("idle", false);
            break;
        default:
            break;
    }
}

void PlayerController::StateLogic(float h, float j, bool jump) {
    float axis = h != 0 ? h : j;
    switch (fsmState) {
        case States::Idle:
            if (landState == LandState::FALLING) return ChangeState(States::Falling);
            if (jump) ChangeState(States::Arising);
            // After the jump above, Enter has set landState to ARISING, so this test ends the step
            // and the choice of WALK or Run below cannot replace the jump.
            if ((h == 0 && j == 0) || landState != LandState::GROUNDED) return;
            if (j > 0.5f || j < -0.5f) return ChangeState(States::Run);
            fsmState = States::WALK;
            Enter(States::WALK);
            return;
        case States::WALK:
            // Written before the transitions so that a jump or fall starts with this step's
            // horizontal speed; Enter leaves velocity.x alone for both.
            velocity.x = axis * horiSpeed;
            if (landState == LandState::FALLING) return ChangeState(States::Falling);
            if (jump) return ChangeState(States::Arising);
            if (h == 0 && j == 0) return ChangeState(States::Idle);
            if (j == 1 || j == -1) return ChangeState(States::Run);
            return;
        case States::Run:
            velocity.x = axis * horiSpeed;
            if (landState == LandState::FALLING) return ChangeState(States::Falling);
            if (jump) return ChangeState(States::Arising);
            if (h == 0 && j == 0) return ChangeState(States::Idle);
            if (j == 0.5f || j == -0.5f) {
                fsmState = States::WALK;
                Enter(States::WALK);
            }
            return;
        case States::Arising:
            if (landState == LandState::FALLING) return ChangeState(States::Falling);
            if (landState == LandState::GROUNDED) return ChangeState(States::Idle);
            if (jump && jumpNumber < allowJump) {
                // ChangeState would do nothing here, as the state is already Arising, so the count
                // and impulse are applied in place. The take-off counted as one: with allowJump 2,
                // one more jump passes the test.
                jumpNumber += 1;
                velocity.y = velocity.y > 0 ? velocity.y + jumpHeight : jumpHeight;
            }
            if (h != 0) velocity.x = h * horiSpeed;
            return;
        case States::Falling:
            if (landState == LandState::GROUNDED) return ChangeState(States::Idle);
            if (jump && jumpNumber < allowJump) ChangeState(States::Arising);
            if (h != 0) velocity.x = h * horiSpeed;
            return;
        default:
            return;
    }
}

void PlayerController::FixedUpdate() {
    engine::Transform* t = gameObjectPtr() ? gameObjectPtr()->transformPtr() : nullptr;
    if (!t) return;
    float dt = engine::Time::deltaTime();
    float h = kit::Input::GetAxis(kit::Input::kHorizontal);
    float j = joystickVelocity.x;
    bool jump = kit::Input::GetButtonDown(kit::Input::kJump);

    engine::Vector3 scale = t->localScale();
    if (h > 0 || j > 0)
        t->SetLocalScale({1, scale.y, scale.z});
    else if (h < 0 || j < 0)
        t->SetLocalScale({-1, scale.y, scale.z});

    StateLogic(h, j, jump);

    GroundProbe(*t, Ground(mapMask_, 0.05f), velocity, landState, ray2D, ray2D01, ray2D02);
    // Without this reset on the ground the count would reach allowJump and jumps in the air would
    // stop.
    if (landState == LandState::GROUNDED) jumpNumber = 0;

    ApplyGravity(velocity, dt, gravity, fallingSpeedLimit);
    MoveBody(*t, velocity, landState, dt);
}

}  // namespace characters
