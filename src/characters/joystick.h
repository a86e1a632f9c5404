#pragma once
// The on-screen joystick: follows one touch (or the left mouse button), turns the drag into a vector
// inside maxRadius screen pixels and publishes it every frame, normalised to length at most 1.
#include <climits>

#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/scene/behaviour.h"
#include "engine/ui/event_data.h"
#include "engine/ui/ui_event.h"

namespace engine {
class Transform;
}

namespace characters {

class Joystick : public engine::Behaviour,
                 public engine::IPointerDownHandler,
                 public engine::IDragHandler,
                 public engine::IPointerUpHandler {
  public:
    enum class Direction : int32_t { Horizontal = 1, Vertical = 2 };
    using JoystickEvent = engine::UIEvent<engine::Vector2>;
    static constexpr int kNoFinger = INT_MIN;

    JoystickEvent OnValueChanged;
    // The scripts see these as OnPointerDown and OnPointerUp (the names of the handler methods here).
    JoystickEvent OnPointerDownEvent;
    JoystickEvent OnPointerUpEvent;
    float maxRadius = 100;
    int activatedAxis = -1;  // Direction flags; all bits set
    engine::Ref<engine::Transform> handle;
    engine::Ref<engine::Transform> backGround;
    engine::Vector2 dir;
    engine::Vector3 backGroundOriginLocalPostion;
    engine::Vector3 pointerDownPosition;
    int fingerId = kNoFinger;

    bool IsDraging() const { return fingerId != kNoFinger; }
    bool DynamicJoystick() const { return dynamic_; }
    void SetDynamicJoystick(bool on);
    // The value the frame publishes: dir / maxRadius.
    engine::Vector2 value() const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;

  private:
    void Reset();
    void ApplyRaycastTargets();
    bool dynamic_ = true;
    bool restTaken_ = false;
};

// An arrow under the joystick that turns towards its value; hidden on release.
class DirectionArrow : public engine::Behaviour {
  public:
    engine::Ref<Joystick> joystick;
    // The arrow's angle in degrees for a joystick value (signed by v.y), as the arrow shows it.
    static float AngleFor(engine::Vector2 v);

    void Start() override;
    void OnDestroy() override;

  private:
    uint64_t upListener_ = 0, valueListener_ = 0;
};

}  // namespace characters
