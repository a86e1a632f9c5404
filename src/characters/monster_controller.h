#pragma once
// A monster that moves on its own: idles and runs in a random direction for random pauses, stops at
// "Edge" colliders, falls and lands on "Map", and tells its animator "velocityX".
#include "characters/land_state.h"
#include "characters/motion.h"
#include "engine/math/vector2.h"
#include "engine/physics2d/raycast_hit2d.h"
#include "engine/scene/behaviour.h"

namespace engine {
class Animator;
class Rigidbody2D;
}  // namespace engine

namespace characters {

class MonsterController : public engine::Behaviour, public MotionSettings {
  public:
    MonsterController() {
        fallingSpeedLimit = -50;
        horiSpeed = 2;
        allowJump = 1;  // not tested by this component
    }
    engine::Ref<engine::Rigidbody2D> rigid;
    engine::RaycastHit2D ray2D, ray2D01, ray2D02;
    engine::RaycastHit2D ray0, ray1, ray2;
    float w = 0.5f;
    float h = 1;
    LandState landState = LandState::FALLING;
    States fsmState = States::Idle;
    int jumpNumber = 0;
    engine::Vector2 velocity;
    float stateTime = 0;
    engine::Ref<engine::Animator> animator;

    void ChangeState(States state);
    void AIUpdate() {}
    // A random pause: a whole number of seconds from 2 to 7, drawn afresh at every call.
    static float RandomPause();

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

  private:
    void Enter(States state);
    void StateLogic();
    void SetVelocityX(float v);
    int mapMask_ = 0, edgeMask_ = 0;
};

}  // namespace characters
