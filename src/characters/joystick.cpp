/*
 * Turns one pointer's drag into a clamped vector and shows it through a pad, a handle and an
 * arrow. A press claims the pointer and stores the origin, drags recompute dir from that origin,
 * and release or disabling goes through Reset. Update publishes value() on each call, with or
 * without a drag. DirectionArrow listens to two of the joystick's events and drops its listeners
 * in OnDestroy.
 */
#include "characters/joystick.h"

#include <algorithm>
#include <cmath>

#include "core/logger.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/graphic.h"

namespace characters {

using engine::Vector2;
using engine::Vector3;

namespace {
constexpr float kRadToDeg = 180.0f / 3.14159265358979f;

void SetShown(const engine::Ref<engine::Transform>& t, bool shown) {
    if (t && t->gameObjectPtr() && t->gameObjectPtr()->activeSelf() != shown)
        t->gameObjectPtr()->SetActive(shown);
}
Vector3 ToScreen(const engine::Camera* cam, Vector3 world) {
    return cam ? cam->WorldToScreenPoint(world) : world;  // overlay canvases are in screen pixels
}
Vector3 ToWorld(const engine::Camera* cam, Vector3 screen) {
    return cam ? cam->ScreenToWorldPoint(screen) : screen;
}
}  // namespace

void Joystick::Awake() {
    if (backGround) {
        backGroundOriginLocalPostion = backGround->localPosition();
        restTaken_ = true;
    }
}

void Joystick::Start() {
    // A joystick built by a script gets its pad after creation.
    if (!restTaken_ && backGround) {
        backGroundOriginLocalPostion = backGround->localPosition();
        restTaken_ = true;
    }
}

void Joystick::SetDynamicJoystick(bool on) {
    if (on == dynamic_) return;
    dynamic_ = on;
    if (!dynamic_ && backGround) backGroundOriginLocalPostion = backGround->localPosition();
    ApplyRaycastTargets();
}

void Joystick::ApplyRaycastTargets() {
    if (auto g = GetComponent<engine::Graphic>()) g->raycastTarget = dynamic_;
    if (handle)
        if (auto hg = handle->GetComponent<engine::Graphic>()) hg->raycastTarget = !dynamic_;
}

Vector2 Joystick::value() const {
    // A zero radius would divide by zero: no deflection then.
    if (!(maxRadius > 0)) return {0, 0};
    return dir / maxRadius;
}

void Joystick::Update() {
    OnValueChanged.Invoke(value());
}

void Joystick::OnDisable() {
    Reset();
}

void Joystick::Reset() {
    if (backGround) backGround->SetLocalPosition(backGroundOriginLocalPostion);
    fingerId = kNoFinger;
    dir = {0, 0};
    SetShown(handle, false);
}

void Joystick::OnPointerDown(engine::PointerEventData& e) {
    // kNoFinger is itself below -1, so no accepted id can equal the idle marker; a second pointer
    // is ignored while the first is held.
    if (e.pointerId < -1 || IsDraging()) return;
    fingerId = e.pointerId;
    pointerDownPosition = {e.position.x, e.position.y, 0};
    if (dynamic_ && backGround) {
        const engine::Camera* cam = e.pressEventCamera.get();
        Vector3 padScreen = ToScreen(cam, backGround->position());
        // ScreenToWorldPoint needs a depth, so the pad's own is kept and it moves only across the
        // screen.
        pointerDownPosition.z = padScreen.z;
        backGround->SetPosition(ToWorld(cam, pointerDownPosition));
    }
    OnPointerDownEvent.Invoke(e.position);
}

void Joystick::OnDrag(engine::PointerEventData& e) {
    if (e.pointerId != fingerId || !IsDraging()) return;
    Vector2 d = e.position - Vector2(pointerDownPosition.x, pointerDownPosition.y);
    if (handle) {
        // The handle's zero points up: a drag to the right, d = (1, 0), gives -90 degrees.
        handle->SetLocalEulerAngles({0, 0, -std::atan2(d.x, d.y) * kRadToDeg});
        SetShown(handle, true);
    }
    float l = d.magnitude();
    float c = std::min(l, maxRadius);
    Vector2 u = l <= 0.00001f ? Vector2(0, 0) : d / l;
    // With maxRadius 100 a drag of (300, 400) has l = 500, c = 100 and u = (0.6, 0.8), so dir is
    // (60, 80); with Horizontal alone it is (60, 0).
    dir.x = (activatedAxis & static_cast<int>(Direction::Horizontal)) ? c * u.x : 0.0f;
    dir.y = (activatedAxis & static_cast<int>(Direction::Vertical)) ? c * u.y : 0.0f;
}

void Joystick::OnPointerUp(engine::PointerEventData& e) {
    if (e.pointerId != fingerId || !IsDraging()) return;
    // Reset clears fingerId and dir first, so listeners of the release event already see value()
    // at zero.
    Reset();
    OnPointerUpEvent.Invoke(e.position);
}

float DirectionArrow::AngleFor(Vector2 v) {
    float m = v.magnitude();
    float a = 0;
    if (m >= 1e-15f) {
        // Rounding can push the quotient just past 1, where acos returns NaN.
        float cosine = std::clamp(v.x / m, -1.0f, 1.0f);  // dot with (1, 0) over the lengths
        a = std::acos(cosine) * kRadToDeg;
    }
    // acos yields 0 to 180, so v.y supplies the sign: (0, 1) gives 90, (0, -1) gives -90.
    return v.y > 0 ? a : -a;
}

void DirectionArrow::Start() {
    joystick = GetComponentInParent<Joystick>();
    if (!joystick) {
        Logger::LogError(
            "The directional arrow is an optional part of the joystick and it relies on the instance of the "
            "joystick!");
        return;
    }
    engine::Ref<engine::GameObject> self = gameObject();
    upListener_ = joystick->OnPointerUpEvent.AddListener([self](Vector2) {
        if (self) self->SetActive(false);
    });
    engine::Ref<engine::Transform> t = transform();
    valueListener_ = joystick->OnValueChanged.AddListener([self, t](Vector2 v) {
        // Skipping zero keeps the arrow hidden after release, as Update goes on publishing (0, 0).
        if (!self || !t || v.magnitude() == 0) return;
        if (!self->activeSelf()) self->SetActive(true);
        t->SetLocalEulerAngles({0, 0, AngleFor(v)});
    });
    // Both listeners are in place before the object is switched off, so a later value can switch
    // it on again.
    gameObjectPtr()->SetActive(false);
}

void DirectionArrow::OnDestroy() {
    if (!joystick) return;
    joystick->OnPointerUpEvent.RemoveListener(upListener_);
    joystick->OnValueChanged.RemoveListener(valueListener_);
}

}  // namespace characters
