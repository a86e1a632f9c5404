#pragma once
// The player's motion controller: own velocity and gravity, three ground probes against "Map", snap to
// the highest hit, a five-state locomotion machine with mid-air jumps, the input reader and the joystick
// value, the skeletal animations "idle" and "walk".
#include <map>
#include <string>

#include "characters/land_state.h"
#include "characters/motion.h"
#include "engine/math/vector2.h"
#include "engine/physics2d/raycast_hit2d.h"
#include "engine/scene/behaviour.h"

namespace engine {
class CapsuleCollider2D;
class Rigidbody2D;
}  // namespace engine
namespace kit {
class SkeletonAnimation;
}

namespace characters {

class PlayerController : public engine::Behaviour, public MotionSettings {
  public:
    engine::Ref<engine::Rigidbody2D> rigid;
    engine::RaycastHit2D ray2D, ray2D01, ray2D02;
    engine::RaycastHit2D ray0, ray1, ray2;
    engine::Ref<kit::SkeletonAnimation> skeletonAnimation;
    LandState landState = LandState::FALLING;
    States fsmState = States::Idle;
    int jumpNumber = 0;
    engine::Ref<engine::CapsuleCollider2D> capsule2d;
    engine::Vector2 velocity;
    engine::Vector2 joystickVelocity;
    std::map<std::string, int> skillMap;

    void ChangeState(States state);
    void onJump(int test);
    void GravitySwitch(bool) {}
    void EdgeCheck() {}

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

  private:
    void Enter(States state);
    void Play(const std::string& name, bool loop);
    void StateLogic(float h, float j, bool jump);
    int mapMask_ = 0;
};

}  // namespace characters
