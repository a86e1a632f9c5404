#pragma once
// The motion body of a monster that the scripts steer: they write the velocity; the collider adds
// gravity, keeps out of "Edge" colliders (with a gap, velocity kept), lands on "Map" and moves.
#include <string>
#include <vector>

#include "characters/land_state.h"
#include "characters/motion.h"
#include "engine/math/vector2.h"
#include "engine/physics2d/raycast_hit2d.h"
#include "engine/scene/behaviour.h"

namespace characters {

class MonsterCollider : public engine::Behaviour, public ProbeSettings {
  public:
    engine::RaycastHit2D ray2D, ray2D01, ray2D02;
    engine::RaycastHit2D ray0, ray1, ray2;
    LandState landState = LandState::FALLING;
    engine::Vector2 velocity;
    engine::Vector2 joystickVelocity;
    float width = 0.5f;
    float height = 1;

    void setVelocity(float x, float y) { velocity = {x, y}; }

    void Awake() override;
    void FixedUpdate() override;

  private:
    int mapMask_ = 0, edgeMask_ = 0;
};

// The data of a non-player character for the scripts; no behaviour.
class NPC : public engine::Behaviour {
  public:
    int Id = 0;
    std::vector<std::string> param;
};

}  // namespace characters
