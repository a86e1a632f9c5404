#include "kit/camera2d/camera2d.h"

#include <algorithm>
#include <cmath>

#include "engine/frame/time.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "kit/camera2d/camera_shake.h"

namespace kit::camera2d {

using engine::Vector2;

// A transform is listed once at most: adding it again replaces its weight and offset. Null is
// ignored.
void Camera2D::AddTarget(const engine::Ref<engine::Transform>& t, float weight, Vector2 off) {
    if (!t) return;
    for (auto& x : targets_)
        if (x.transform == t) {
            x.weight = weight;
            x.offset = off;
            return;
        }
    targets_.push_back({t, weight, off});
}

bool Camera2D::RemoveTarget(const engine::Ref<engine::Transform>& t) {
    auto it = std::find_if(targets_.begin(), targets_.end(),
                           [&](const CameraTarget& x) { return x.transform == t; });
    if (it == targets_.end()) return false;
    targets_.erase(it);
    return true;
}

// A weighted mean: targets at x = 0 and x = 10 with weights 1 and 3 give 30 / 4 = 7.5, before the
// camera's own offset. Destroyed targets and weights of 0 or less are skipped, so the total can't
// be zero at the division.
bool Camera2D::TargetPoint(Vector2& out) const {
    float total = 0;
    Vector2 sum;
    for (const auto& t : targets_) {
        if (!t.transform || t.transform->IsDestroyed() || t.weight <= 0) continue;
        engine::Vector3 p = t.transform->position();
        sum.x += (p.x + t.offset.x) * t.weight;
        sum.y += (p.y + t.offset.y) * t.weight;
        total += t.weight;
    }
    if (total <= 0) return false;
    out = {sum.x / total + offset.x, sum.y / total + offset.y};
    return true;
}

void Camera2D::SetBounds(Vector2 min, Vector2 max, float transition) {
    CameraRect next{{std::min(min.x, max.x), std::min(min.y, max.y)},
                    {std::max(min.x, max.x), std::max(min.y, max.y)}};
    // A change made during a transition starts from the rectangle in force, which avoids a jump;
    // it must be read before to_ and the timers are overwritten. First bounds have nothing to move
    // from, so both ends are the same.
    from_ = hasBounds_ ? bounds() : next;
    to_ = next;
    hasBounds_ = true;
    transition_ = std::max(0.0f, transition);
    transitionElapsed_ = 0;
}

CameraRect Camera2D::bounds() const {
    if (transition_ <= 0 || transitionElapsed_ >= transition_) return to_;
    float k = transitionElapsed_ / transition_;
    auto lerp = [k](Vector2 a, Vector2 b) { return Vector2(a.x + (b.x - a.x) * k, a.y + (b.y - a.y) * k); };
    return {lerp(from_.min, to_.min), lerp(from_.max, to_.max)};
}

engine::Ref<engine::Camera> Camera2D::camera() const {
    return gameObjectPtr() ? gameObjectPtr()->GetComponent<engine::Camera>() : engine::Ref<engine::Camera>();
}

float Camera2D::orthographicSize() const {
    auto c = camera();
    return c ? c->orthographicSize : 0;
}

void Camera2D::Zoom(float size, float duration) {
    auto c = camera();
    if (!c) return;
    // The floor keeps the view from shrinking to nothing or turning over.
    size = std::max(size, 0.01f);
    if (duration <= 0) {
        c->orthographicSize = size;
        zooming_ = false;
        return;
    }
    // Starting at the current size lets a new zoom take over from a running one smoothly.
    zoomFrom_ = c->orthographicSize;
    zoomTo_ = size;
    zoomDuration_ = duration;
    zoomElapsed_ = 0;
    zooming_ = true;
}

Vector2 Camera2D::HalfView() const {
    auto c = camera();
    if (!c) return {};
    return {c->orthographicSize * c->aspect(), c->orthographicSize};
}

Vector2 Camera2D::Clamp(Vector2 p) const {
    if (!hasBounds_) return p;
    CameraRect b = bounds();
    Vector2 h = HalfView();
    // A view larger than the bounds sits on their centre.
    auto axis = [](float v, float lo, float hi, float half) {
        // This test also secures the order std::clamp needs for its limits. With bounds 0 to 10, a
        // half view of 3 turns v = 1 into 3, while a half view of 6 gives 5.
        if (hi - lo <= 2 * half) return (lo + hi) / 2;
        return std::clamp(v, lo + half, hi - half);
    };
    return {axis(p.x, b.min.x, b.max.x, h.x), axis(p.y, b.min.y, b.max.y, h.y)};
}

void Camera2D::CenterOnTargets() {
    Vector2 p;
    if (!TargetPoint(p)) return;
    engine::Vector3 cur = gameObjectPtr()->transformPtr()->position();
    // An axis that isn't followed keeps its unshaken place, though the clamp may still move it.
    base_ =
        Clamp({followHorizontal ? p.x : cur.x - lastShake_.x, followVertical ? p.y : cur.y - lastShake_.y});
    // lastShake_ stays as it is because this position contains it and the next Step subtracts it.
    gameObjectPtr()->transformPtr()->SetPosition({base_.x + lastShake_.x, base_.y + lastShake_.y, cur.z});
}

void Camera2D::LateUpdate() {
    Step(engine::Time::deltaTime());
}

void Camera2D::Step(float dt) {
    engine::Transform* tr = gameObjectPtr()->transformPtr();
    engine::Vector3 cur = tr->position();
    // Where the camera stands without last frame's shake (scripts may have moved it since).
    base_ = {cur.x - lastShake_.x, cur.y - lastShake_.y};
    // Zoom and bounds advance before the clamp below, which reads both the camera's size and the
    // current rectangle.
    if (zooming_) {
        zoomElapsed_ += dt;
        float k = std::min(1.0f, zoomElapsed_ / zoomDuration_);
        if (auto c = camera()) c->orthographicSize = zoomFrom_ + (zoomTo_ - zoomFrom_) * k;
        if (k >= 1) zooming_ = false;
    }
    if (hasBounds_ && transitionElapsed_ < transition_)
        transitionElapsed_ = std::min(transition_, transitionElapsed_ + dt);

    Vector2 p;
    if (TargetPoint(p)) {
        // Outside the dead zone the wanted centre keeps the point on the zone's edge.
        auto wanted = [](float c, float t, float zone) {
            float half = zone / 2, d = t - c;
            if (std::fabs(d) <= half) return c;
            return d > 0 ? t - half : t + half;
        };
        auto step = [dt](float c, float w, float smooth) {
            // With smooth = 0.15 and dt = 0.03 a fifth of the distance is covered; the cap at 1
            // stops a long frame from overshooting.
            float k = smooth > 0 ? std::min(1.0f, dt / smooth) : 1.0f;
            return c + (w - c) * k;
        };
        if (followHorizontal) base_.x = step(base_.x, wanted(base_.x, p.x, deadZone.x), smoothnessX);
        if (followVertical) base_.y = step(base_.y, wanted(base_.y, p.y, deadZone.y), smoothnessY);
    }
    // Done even without a live target, so the bounds also hold for a camera moved by scripts.
    base_ = Clamp(base_);
    Vector2 shake;
    // Added after the clamp, so a shake near the edge isn't flattened but may show a little beyond
    // the bounds.
    if (auto s = gameObjectPtr()->GetComponent<CameraShake>(); s && s->enabled()) shake = s->CurrentOffset();
    lastShake_ = shake;
    tr->SetPosition({base_.x + shake.x, base_.y + shake.y, cur.z});
}

}  // namespace kit::camera2d
