/*
 * Swaps the content pane of a window and leaves showing, hiding and raising to the one Root, whose
 * child order tells which window is on top.
 */
#include "kit/ui_toolkit/window.h"

namespace kit::ui {

void Window::SetContentPane(const std::shared_ptr<Panel>& pane) {
    if (content_ == pane) return;
    if (content_) RemoveChild(content_);
    content_ = pane;
    if (!pane) return;
    AddChild(pane);
    pane->SetXY(0, 0);
    SetSize(pane->width(), pane->height());
    if (auto close = pane->GetChild("closeButton")) {
        UIObject* raw = this;
        close->On("onClick").AddInternal(
            [raw](const std::shared_ptr<EventInfo>&) { static_cast<Window*>(raw)->Hide(); });
    }
}

void Window::Show() {
    // The touch handler is added on the first Show only, so repeated shows do not stack handlers.
    if (!hooked_) {
        hooked_ = true;
        On("onTouchBegin").AddInternal([this](const std::shared_ptr<EventInfo>&) {
            if (bringToFrontOnClick && isShowing()) BringToFront();
        });
    }
    Root::inst().ShowWindow(std::static_pointer_cast<Window>(weak_from_this().lock()));
}

void Window::Hide() {
    if (isShowing()) Root::inst().HideWindow(this);
}

bool Window::isTop() const {
    const Root& r = Root::inst();
    // Scans from the last child backwards; the first Window met decides, and children of other
    // types above it are passed over.
    for (int i = r.numChildren() - 1; i >= 0; --i)
        if (auto w = std::dynamic_pointer_cast<Window>(r.GetChildAt(i))) return w.get() == this;
    return false;
}

void Window::BringToFront() {
    Root::inst().BringToFront(this);
}

}  // namespace kit::ui
