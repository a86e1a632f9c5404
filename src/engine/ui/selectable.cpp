/*
 * Keeps the pressed, hovered and selected flags in step with pointer and selection events, and
 * fires a button's click event. A left press only asks the event system for the selection; the
 * selected flag changes when OnSelect or OnDeselect arrives. Clicks and submits share Press, which
 * ignores them while the button is not interactable.
 */
#include "engine/ui/selectable.h"

#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void Selectable::Awake() {
    RectTransform::Ensure(go_);
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

bool Selectable::IsInteractable() const {
    return interactable_ && isActiveAndEnabled();
}

void Selectable::Select() {
    auto es = EventSystem::current();
    if (es && go_ && !IsDestroyed()) es->SetSelectedGameObject(go_->SelfRef<GameObject>());
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (e.button != InputButton::Left) return;
    if (IsInteractable()) Select();
    // Set even when not interactable, so the flag follows the pointer button alone.
    pointerDown_ = true;
}
void Selectable::OnPointerUp(PointerEventData& e) {
    if (e.button == InputButton::Left) pointerDown_ = false;
}
void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside_ = true;
}
void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
}
void Selectable::OnSelect(BaseEventData&) {
    selected_ = true;
}
void Selectable::OnDeselect(BaseEventData&) {
    selected_ = false;
}

void Button::Press() {
    if (!IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& e) {
    if (e.button != InputButton::Left) return;
    Press();
}

void Button::OnSubmit(BaseEventData&) {
    Press();
}

}  // namespace engine
