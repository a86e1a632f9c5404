#pragma once
// The toolkit's root: the screen. It holds the windows and the popups (a popup closes when the screen is
// touched outside it) and a modal layer under the top modal window.
#include "kit/ui_toolkit/ui_object.h"

namespace kit::ui {

class Window;

class Root : public Container {
  public:
    static Root& inst();
    // Shows `popup` on top; below `target` when given (above it when there is no room below).
    void ShowPopup(const std::shared_ptr<UIObject>& popup, const UIObject* target = nullptr);
    void TogglePopup(const std::shared_ptr<UIObject>& popup, const UIObject* target = nullptr);
    // Hides one popup, or every popup when null.
    void HidePopup(const UIObject* popup = nullptr);
    bool hasAnyPopup() const;
    bool IsPopupShown(const UIObject* popup) const;

    void ShowWindow(const std::shared_ptr<Window>& win);
    void HideWindow(Window* win);
    void BringToFront(Window* win);
    // Whether a modal window is open (the layer under it takes every touch).
    bool hasModalWindow() const;
    const std::shared_ptr<UIObject>& modalLayer();

    // The stage calls this on a touch begin: popups not under the touch close.
    void CheckPopups(UIObject* hit);
    void Dispose() override {}  // the root lives as long as the program

  protected:
    void OnChildrenChanged() override;

  private:
    void UpdateModalLayer();
    std::vector<std::weak_ptr<UIObject>> popups_;
    std::shared_ptr<UIObject> modalLayer_;
    bool updatingModal_ = false;
};

}  // namespace kit::ui
