#pragma once
// The component through which scripts receive pointer, selection and drag events of the built-in UI: each
// handler calls its field, when set, with the listener's own object (and a copy of the event data for the
// four drag events). The trigger base's own entries are not run. One callback per field.
#include <functional>
#include <memory>

#include "engine/scene/game_object.h"
#include "engine/ui/event_trigger.h"

class UIEventListener : public engine::EventTrigger {
  public:
    using VoidDelegate = std::function<void(engine::Ref<engine::GameObject>)>;
    using DragDelegate =
        std::function<void(engine::Ref<engine::GameObject>, std::shared_ptr<engine::PointerEventData>)>;

    // The listener on `go`, added when there is none; null when `go` does not exist.
    static engine::Ref<UIEventListener> Get(const engine::Ref<engine::GameObject>& go);

    VoidDelegate onClick, onDown, onEnter, onExit, onUp, onSelect, onUpdateSelect;
    DragDelegate onDrag, onDrop, onBeginDrag, onEndDrag;

    void OnPointerEnter(engine::PointerEventData& e) override;
    void OnPointerExit(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnDrop(engine::PointerEventData& e) override;
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnPointerClick(engine::PointerEventData& e) override;
    void OnSelect(engine::BaseEventData& e) override;
    void OnUpdateSelected(engine::BaseEventData& e) override;
    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;

  protected:
    void ReleaseCallbacks() override;

  private:
    void Call(const VoidDelegate& d);
    void Call(const DragDelegate& d, const engine::PointerEventData& e);
};
