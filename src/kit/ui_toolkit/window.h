#pragma once
// A window: a panel on the root around a content pane; Show puts it on top, a modal window keeps the
// root's modal layer under it, and a child "closeButton" of the content hides it.
#include "kit/ui_toolkit/panel.h"

namespace kit::ui {

class Window : public Panel {
  public:
    const std::shared_ptr<Panel>& contentPane() const { return content_; }
    void SetContentPane(const std::shared_ptr<Panel>& pane);
    bool modal = false;
    bool bringToFrontOnClick = true;
    void Show();
    void Hide();
    void ToggleStatus() { isShowing() ? Hide() : Show(); }
    bool isShowing() const { return parent() != nullptr; }
    bool isTop() const;
    void BringToFront();

  private:
    std::shared_ptr<Panel> content_;
    bool hooked_ = false;
};

}  // namespace kit::ui
