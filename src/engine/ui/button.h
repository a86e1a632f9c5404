#pragma once
// Button: calls its click listeners when clicked or submitted while interactable.
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
  public:
    using ButtonClickedEvent = UIEvent<>;
    ButtonClickedEvent onClick;

  protected:
    void ReleaseCallbacks() override { onClick.RemoveAllListeners(); }

  public:
    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit(BaseEventData& e) override;

  private:
    void Press();
};

}  // namespace engine
