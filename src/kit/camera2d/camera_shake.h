#pragma once
// Camera shake on the game clock: timed shakes that fade out, a constant shake until stopped, and named
// presets of strength, duration and vibrato. On an object with a Camera2D the offset is added by the
// camera; alone it moves its object's transform itself.
#include <map>
#include <string>
#include <vector>

#include "engine/math/vector2.h"
#include "engine/scene/behaviour.h"

namespace kit::camera2d {

struct ShakePreset {
    engine::Vector2 strength{0.5f, 0.5f};  // largest offset on each axis, world units
    float duration = 0.5f;                 // seconds (0 or less: until stopped)
    float vibrato = 10;                    // swings a second
};

class CameraShake : public engine::Behaviour {
  public:
    CameraShake();

    // Starts a shake that fades from `strength` to nothing over `duration` seconds.
    void Shake(engine::Vector2 strength, float duration, float vibrato);
    void Shake(const ShakePreset& p);
    // Starts the named preset; false for an unknown name.
    bool ShakePreset(const std::string& name);
    // A shake of steady strength until StopShaking (or StopConstantShake).
    void ConstantShake(engine::Vector2 strength, float vibrato);
    void StopConstantShake() { constant_.active = false; }
    void StopShaking();
    bool IsShaking() const;

    std::map<std::string, kit::camera2d::ShakePreset> presets;

    // The offset of every shake at the current time.
    engine::Vector2 CurrentOffset() const;
    void Update() override;
    void LateUpdate() override;
    // Moves the shakes' clock by dt seconds (what Update runs).
    void Advance(float dt);

  private:
    struct Active {
        engine::Vector2 strength;
        float duration = 0, vibrato = 0, elapsed = 0;
        bool active = true;
    };
    static engine::Vector2 Offset(const Active& a, bool fade);
    std::vector<Active> shakes_;
    Active constant_{{}, 0, 0, 0, false};
    engine::Vector2 applied_;  // what LateUpdate added to the transform last (without a Camera2D)
};

}  // namespace kit::camera2d
