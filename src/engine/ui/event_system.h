#pragma once
// The event system of the built-in UI. It raycasts screen points against the graphics of screen-space
// canvases (topmost first) and delivers pointer, drag, selection and text events to their handlers.
// Input is given by calls (tests, the host's input reader), and each call is processed at once:
//
//   es->Click(EventSystem::ScreenCenter(button->gameObject()));   // press and release over the button
//   es->Drag({100, 300}, {100, 500});                             // drags whatever is under the start point
//   es->TypeText("abc");                                         // into the selected input field
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/behaviour.h"
#include "engine/ui/event_data.h"

namespace engine {

class EventSystem : public Behaviour {
  public:
    // The first enabled event system of the current world (null without one).
    static Ref<EventSystem> current();
    // The current one, or a new one on an object "EventSystem" that lives across scene loads.
    static Ref<EventSystem> Ensure();

    int pixelDragThreshold = 10;

    Ref<GameObject> currentSelectedGameObject() const { return selected_; }
    // Sends deselect to the previous object and select to the new one.
    void SetSelectedGameObject(const Ref<GameObject>& go);

    // Every graphic under the point, topmost first.
    std::vector<RaycastResult> RaycastAll(Vector2 screenPoint) const;
    // The topmost object under the point; null when none.
    Ref<GameObject> ObjectAt(Vector2 screenPoint) const;

    void PointerDown(Vector2 screenPoint, InputButton button = InputButton::Left);
    void PointerMove(Vector2 screenPoint);
    void PointerUp(Vector2 screenPoint);
    void Click(Vector2 screenPoint, InputButton button = InputButton::Left);
    // Press at `from`, move to `to` in `steps` equal moves, release.
    void Drag(Vector2 from, Vector2 to, int steps = 5);
    void Scroll(Vector2 screenPoint, Vector2 delta);
    // Text for the selected object ("\b" removes the last character).
    void TypeText(const std::string& text);
    void Submit();
    void Cancel();

    // Centre of an object's rectangle in screen pixels (the point a finger would press).
    static Vector2 ScreenCenter(const Ref<GameObject>& go);
    bool isPointerDown() const { return pressed_; }
    const PointerEventData& pointer() const { return data_; }

    void Update() override;
    void OnDisable() override;

  private:
    void UpdateHover(const Ref<GameObject>& over);
    void Release();

    PointerEventData data_;
    bool pressed_ = false;
    Ref<GameObject> selected_;
    bool selecting_ = false;
};

}  // namespace engine
