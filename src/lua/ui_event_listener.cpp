/*
 * Turns UI events into calls of the std::function fields a script has set on the listener. Get
 * finds or adds the component on an object, each event override passes its own field to one of two
 * Call overloads, and Call does nothing when the field is empty. Pointer and selection handlers
 * pass only the object; the four drag handlers pass the event data too. ReleaseCallbacks empties
 * the fields again.
 */
#include "lua/ui_event_listener.h"

#include <exception>

#include "engine/base/debug.h"

engine::Ref<UIEventListener> UIEventListener::Get(const engine::Ref<engine::GameObject>& go) {
    if (!go) return {};
    if (auto l = go->GetComponent<UIEventListener>()) return l;
    return go->AddComponent<UIEventListener>();
}

// A failing callback is logged the way the event dispatch reports handler failures; the binding stays.
// Copies of the delegate: a callback may replace its own binding while it runs.
void UIEventListener::Call(const VoidDelegate& d) {
    if (!d) return;
    VoidDelegate keep = d;
    try {
        keep(gameObject());
    } catch (const std::exception& ex) {
        engine::Debug::LogException(ex.what());
    }
}

void UIEventListener::Call(const DragDelegate& d, const engine::PointerEventData& e) {
    if (!d) return;
    DragDelegate keep = d;
    try {
        // The callback shares ownership of a fresh copy, so it may keep the data after the event
        // is over, and its changes do not reach the caller's event.
        keep(gameObject(), std::make_shared<engine::PointerEventData>(e));
    } catch (const std::exception& ex) {
        engine::Debug::LogException(ex.what());
    }
}

void UIEventListener::OnPointerEnter(engine::PointerEventData&) {
    Call(onEnter);
}
void UIEventListener::OnPointerExit(engine::PointerEventData&) {
    Call(onExit);
}
void UIEventListener::OnDrag(engine::PointerEventData& e) {
    Call(onDrag, e);
}
void UIEventListener::OnDrop(engine::PointerEventData& e) {
    Call(onDrop, e);
}
void UIEventListener::OnPointerDown(engine::PointerEventData&) {
    Call(onDown);
}
void UIEventListener::OnPointerUp(engine::PointerEventData&) {
    Call(onUp);
}
void UIEventListener::OnPointerClick(engine::PointerEventData&) {
    Call(onClick);
}
void UIEventListener::OnSelect(engine::BaseEventData&) {
    Call(onSelect);
}
void UIEventListener::OnUpdateSelected(engine::BaseEventData&) {
    Call(onUpdateSelect);
}
void UIEventListener::OnBeginDrag(engine::PointerEventData& e) {
    Call(onBeginDrag, e);
}
void UIEventListener::OnEndDrag(engine::PointerEventData& e) {
    Call(onEndDrag, e);
}

// Emptying a field destroys the callable with whatever it captured. A new delegate field must join
// one of the two lists, or its callable stays held after the release.
void UIEventListener::ReleaseCallbacks() {
    EventTrigger::ReleaseCallbacks();
    for (VoidDelegate* d : {&onClick, &onDown, &onEnter, &onExit, &onUp, &onSelect, &onUpdateSelect})
        *d = nullptr;
    for (DragDelegate* d : {&onDrag, &onDrop, &onBeginDrag, &onEndDrag}) *d = nullptr;
}
