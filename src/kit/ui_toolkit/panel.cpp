/*
 * Owns a panel's controllers, transitions and optional scroller, and links them to the container's
 * events. Touches on the panel go to the scroller, whose position comes back through childOffset
 * to shift the children. Changes of children or size make the scroller check its position again.
 */
#include "kit/ui_toolkit/panel.h"

#include "kit/ui_toolkit/page_controller.h"
#include "kit/ui_toolkit/scroller.h"
#include "kit/ui_toolkit/timeline.h"

namespace kit::ui {

Panel::Panel() {
    opaque = true;
}

// These parts are shared and may outlive the panel, while controllers and the scroller point back
// to it with a raw pointer. Detach clears that pointer.
Panel::~Panel() {
    for (auto& c : controllers_) c->Detach();
    for (auto& t : transitions_) t->Detach();
    if (scroller_) scroller_->Detach();
}

std::shared_ptr<PageController> Panel::AddController(const std::string& name) {
    // Names are unique within the panel: a second call returns the existing controller.
    if (auto c = GetController(name)) return c;
    auto c = std::make_shared<PageController>(this);
    c->name = name;
    controllers_.push_back(c);
    return c;
}

std::shared_ptr<PageController> Panel::GetController(const std::string& name) const {
    for (auto& c : controllers_)
        if (c->name == name) return c;
    return nullptr;
}

std::shared_ptr<PageController> Panel::GetControllerAt(int index) const {
    return index >= 0 && index < numControllers() ? controllers_[index] : nullptr;
}

// Matches by address, not by name; a null or foreign pointer removes nothing.
void Panel::RemoveController(const PageController* c) {
    std::erase_if(controllers_, [&](auto& x) {
        if (x.get() != c) return false;
        x->Detach();
        return true;
    });
}

std::shared_ptr<Timeline> Panel::AddTransition(const std::string& name) {
    if (auto t = GetTransition(name)) return t;
    auto t = std::make_shared<Timeline>(this, name);
    transitions_.push_back(t);
    return t;
}

std::shared_ptr<Timeline> Panel::GetTransition(const std::string& name) const {
    for (auto& t : transitions_)
        if (t->name() == name) return t;
    return nullptr;
}

void Panel::EnableScroll(bool on) {
    if (on && !scroller_) scroller_ = std::make_shared<Scroller>(this);
    // Hooked once per panel. Switching scrolling off leaves the handlers in place, idle while
    // scroller_ is null, so switching it on again must not add a second set.
    if (on && !scrollHooked_) {
        // The handlers live on this panel and find its current scroller.
        scrollHooked_ = true;
        On("onTouchBegin").AddInternal([this](const std::shared_ptr<EventInfo>& e) {
            // The same event is passed twice: once to read the touch point, once to capture the
            // touch.
            if (scroller_) scroller_->TouchBegin(*e, *e);
        });
        On("onTouchMove").AddInternal([this](const std::shared_ptr<EventInfo>& e) {
            if (scroller_) scroller_->TouchMove(*e);
        });
        On("onTouchEnd").AddInternal([this](const std::shared_ptr<EventInfo>&) {
            if (scroller_) scroller_->TouchEnd();
        });
    }
    if (!on && scroller_) {
        scroller_->Detach();
        scroller_ = nullptr;
        clipChildren = false;
    }
}

engine::Vector2 Panel::childOffset() const {
    if (!scroller_) return {0, 0};
    // Negative because scrolling forward moves the children back: at position 40 they sit 40
    // higher.
    return {-scroller_->posX(), -scroller_->posY()};
}

void Panel::OnChildrenChanged() {
    // Removing a child can shorten the content. With a view of 100 and content going from 300 to
    // 150, a position of 200 drops to 50.
    if (scroller_) scroller_->Clamp();
}

void Panel::OnSizeChanged(float dw, float dh) {
    Container::OnSizeChanged(dw, dh);
    if (scroller_) scroller_->Clamp();
}

void Panel::Dispose() {
    if (disposed_) return;
    // Transitions stop before the container is disposed, so they don't run on during the teardown.
    for (auto& t : transitions_) t->Stop(false, false);
    Container::Dispose();
}

}  // namespace kit::ui
