#pragma once
// The motion body of a player whose velocity is decided elsewhere: gravity, push-out from "EdgeCollider",
// landing on "GroundCollider", movement; the owner's state numbers 6 and 7 freeze it.
#include "characters/land_state.h"
#include "characters/motion.h"
#include "engine/math/vector2.h"
#include "engine/physics2d/raycast_hit2d.h"
#include "engine/scene/behaviour.h"

namespace engine {
class CapsuleCollider2D;
}

namespace characters {

class PlayerCollider : public engine::Behaviour, public ProbeSettings {
  public:
    PlayerCollider() { fallingSpeedLimit = -10; }
    engine::RaycastHit2D ray2D, ray2D01, ray2D02;
    engine::RaycastHit2D ray0, ray1, ray2;
    engine::Ref<engine::CapsuleCollider2D> capsule2d;
    LandState landState = LandState::ARISING;
    LadderState ladderState = LadderState::NONE;
    engine::Vector2 velocity;
    engine::Vector2 joystickVelocity;
    int fsm = -1;
    float ladderCheckHeightOffset = 0.2f;

    void setVelocity(float x, float y) { velocity = {x, y}; }
    LandState getLandState() const { return landState; }
    bool frozen() const { return fsm == 6 || fsm == 7; }

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

  private:
    int edgeMask_ = 0, groundMask_ = 0;
};

}  // namespace characters
