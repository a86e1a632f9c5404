#include "kit/camera2d/camera_shake.h"

#include <algorithm>
#include <cmath>

#include "engine/frame/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "kit/camera2d/camera2d.h"

namespace kit::camera2d {

using engine::Vector2;

namespace {
constexpr float kTwoPi = 6.28318530717959f;
}

CameraShake::CameraShake() {
    presets["Light"] = {{0.1f, 0.1f}, 0.3f, 12};
    presets["Medium"] = {{0.3f, 0.3f}, 0.5f, 10};
    presets["Heavy"] = {{0.8f, 0.8f}, 0.8f, 8};
}

void CameraShake::Shake(Vector2 strength, float duration, float vibrato) {
    // Besides giving the endless shake, this keeps zero durations out of the list, where Offset
    // divides by the duration.
    if (duration <= 0) return ConstantShake(strength, vibrato);
    shakes_.push_back({strength, duration, std::max(vibrato, 0.0f), 0, true});
}

// The type is written in full because the member function ShakePreset hides its name inside the
// class.
void CameraShake::Shake(const kit::camera2d::ShakePreset& p) {
    Shake(p.strength, p.duration, p.vibrato);
}

bool CameraShake::ShakePreset(const std::string& name) {
    auto it = presets.find(name);
    if (it == presets.end()) return false;
    Shake(it->second);
    return true;
}

void CameraShake::ConstantShake(Vector2 strength, float vibrato) {
    // Replaces a running constant shake and restarts its clock, while timed shakes go on.
    constant_ = {strength, 0, std::max(vibrato, 0.0f), 0, true};
}

void CameraShake::StopShaking() {
    shakes_.clear();
    constant_.active = false;
}

bool CameraShake::IsShaking() const {
    return constant_.active || !shakes_.empty();
}

// x swings on a sine and y twice as fast, so a shake draws a figure of eight that shrinks as it fades;
// both start and end at rest.
Vector2 CameraShake::Offset(const Active& a, bool fade) {
    float k = fade ? std::max(0.0f, 1 - a.elapsed / a.duration) : 1.0f;
    // With strength 1, duration 1 and vibrato 1, at 0.25 s k is 0.75 and ph a quarter turn, so the
    // offset is (0.75, 0).
    float ph = kTwoPi * a.vibrato * a.elapsed;
    return {a.strength.x * k * std::sin(ph), a.strength.y * k * std::sin(2 * ph)};
}

Vector2 CameraShake::CurrentOffset() const {
    Vector2 sum;
    for (const auto& s : shakes_) {
        Vector2 o = Offset(s, true);
        sum.x += o.x;
        sum.y += o.y;
    }
    if (constant_.active) {
        Vector2 o = Offset(constant_, false);
        sum.x += o.x;
        sum.y += o.y;
    }
    return sum;
}

void CameraShake::Advance(float dt) {
    for (auto& s : shakes_) s.elapsed += dt;
    // The small margin ends a shake whose summed steps fall just short of the duration through
    // rounding.
    shakes_.erase(std::remove_if(shakes_.begin(), shakes_.end(),
                                 [](const Active& s) { return s.elapsed >= s.duration - 1e-6f; }),
                  shakes_.end());
    if (constant_.active) constant_.elapsed += dt;
}

void CameraShake::Update() {
    Advance(engine::Time::deltaTime());
}

void CameraShake::LateUpdate() {
    if (gameObjectPtr()->GetComponent<Camera2D>()) {
        // Forgotten here so that an old offset isn't subtracted should the Camera2D be removed
        // later.
        applied_ = {};
        return;  // the camera adds the offset itself
    }
    engine::Transform* t = gameObjectPtr()->transformPtr();
    engine::Vector3 p = t->position();
    Vector2 o = CurrentOffset();
    // Taking the last offset off first stops shakes from piling up and keeps moves made by other
    // code.
    t->SetPosition({p.x - applied_.x + o.x, p.y - applied_.y + o.y, p.z});
    applied_ = o;
}

}  // namespace kit::camera2d
