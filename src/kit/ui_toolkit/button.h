#pragma once
// A label (a title text and an icon loader as children "title" and "icon") and a button: a label that
// reacts to touches, with a selected state that a click toggles (check) or sets (radio).
#include <memory>

#include "kit/ui_toolkit/panel.h"

namespace kit::ui {

class TextView;
class Loader;
class PageController;

class Label : public Panel {
  public:
    std::string text() const override;
    void SetText(const std::string& t) override;
    std::string icon() const override;
    void SetIcon(const std::string& url) override;
    // The title child, made to fill the label when it has none.
    std::shared_ptr<TextView> titleObject();
    std::shared_ptr<Loader> iconObject();
};

enum class ButtonMode { Common = 0, Check = 1, Radio = 2 };

class Button : public Label {
  public:
    Button();
    ButtonMode mode = ButtonMode::Common;
    bool changeStateOnClick = true;
    bool selected() const { return selected_; }
    // Changing the state by code fires no event.
    void SetSelected(bool on);
    bool down() const { return down_; }
    // Selects this page of the controller when the button is clicked (radio groups).
    std::weak_ptr<PageController> relatedController;
    std::string relatedPage;
    // Acts as if clicked.
    void FireClick();

  private:
    bool selected_ = false, down_ = false;
};

}  // namespace kit::ui
