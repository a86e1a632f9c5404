/*
 * Routes UI events to listeners through one map keyed by event kind. A caller such as
 * ExecuteEvents::Execute reaches the component by casting it to a handler interface; the matching
 * override then passes its kind and the event data to Run. Run looks the kind up and invokes what
 * is stored there, so a kind with no entry is ignored. Listeners may be registered at any time
 * before the event they should see.
 */
#pragma once
// A component that receives every pointer and selection event. Each handler runs the listeners registered
// for its kind in `triggers`; derived components override the handlers instead.
#include <map>

#include "engine/scene/behaviour.h"
#include "engine/ui/event_data.h"
#include "engine/ui/ui_event.h"

namespace engine {

// Values count up from 0 in the order written, so PointerClick is 4 and Cancel is 16. Inserting a
// kind in the middle renumbers those after it.
enum class EventTriggerType {
    PointerEnter = 0,
    PointerExit,
    PointerDown,
    PointerUp,
    PointerClick,
    Drag,
    Drop,
    Scroll,
    UpdateSelected,
    Select,
    Deselect,
    Move,
    InitializePotentialDrag,
    BeginDrag,
    EndDrag,
    Submit,
    Cancel
};

// Inheriting an interface is enough to count as its handler, even while `triggers` is empty.
// GetEventHandler<IPointerClickHandler> therefore stops at an object with this component enabled,
// and a button higher up is not found.
class EventTrigger : public Behaviour,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IDragHandler,
                     public IDropHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public ISelectHandler,
                     public IUpdateSelectedHandler,
                     public IBeginDragHandler,
                     public IEndDragHandler,
                     public IScrollHandler,
                     public IDeselectHandler,
                     public ISubmitHandler,
                     public ICancelHandler {
  public:
    using TriggerEvent = UIEvent<BaseEventData&>;
    std::map<EventTriggerType, TriggerEvent> triggers;

  protected:
    // After this Run finds no entry, so later events do nothing.
    void ReleaseCallbacks() override { triggers.clear(); }

  public:
    void OnPointerEnter(PointerEventData& e) override { Run(EventTriggerType::PointerEnter, e); }
    void OnPointerExit(PointerEventData& e) override { Run(EventTriggerType::PointerExit, e); }
    void OnDrag(PointerEventData& e) override { Run(EventTriggerType::Drag, e); }
    void OnDrop(PointerEventData& e) override { Run(EventTriggerType::Drop, e); }
    void OnPointerDown(PointerEventData& e) override { Run(EventTriggerType::PointerDown, e); }
    void OnPointerUp(PointerEventData& e) override { Run(EventTriggerType::PointerUp, e); }
    void OnPointerClick(PointerEventData& e) override { Run(EventTriggerType::PointerClick, e); }
    void OnSelect(BaseEventData& e) override { Run(EventTriggerType::Select, e); }
    void OnUpdateSelected(BaseEventData& e) override { Run(EventTriggerType::UpdateSelected, e); }
    void OnBeginDrag(PointerEventData& e) override { Run(EventTriggerType::BeginDrag, e); }
    void OnEndDrag(PointerEventData& e) override { Run(EventTriggerType::EndDrag, e); }
    void OnScroll(PointerEventData& e) override { Run(EventTriggerType::Scroll, e); }
    void OnDeselect(BaseEventData& e) override { Run(EventTriggerType::Deselect, e); }
    void OnSubmit(BaseEventData& e) override { Run(EventTriggerType::Submit, e); }
    void OnCancel(BaseEventData& e) override { Run(EventTriggerType::Cancel, e); }

  protected:
    // Uses find rather than operator[], so an event nobody listens to adds no empty entry. Pointer
    // events arrive here as BaseEventData&, so a listener has to cast to read pointer fields.
    void Run(EventTriggerType t, BaseEventData& e) {
        auto it = triggers.find(t);
        if (it != triggers.end()) it->second.Invoke(e);
    }
};

}  // namespace engine
