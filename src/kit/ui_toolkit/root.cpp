/*
 * Keeps popups, windows and the modal layer as children of the one Root. popups_ lists popups by
 * weak reference in the order they were opened, and an entry counts as shown only while the popup
 * lives and still has the root as parent. Child changes arrive in OnChildrenChanged, which puts
 * the modal layer back in place below the topmost modal window.
 */
#include "kit/ui_toolkit/root.h"

#include <algorithm>

#include "engine/app/application.h"
#include "kit/ui_toolkit/shape.h"
#include "kit/ui_toolkit/timers.h"
#include "kit/ui_toolkit/window.h"

namespace kit::ui {

Root& Root::inst() {
    static std::shared_ptr<Root> root = [] {
        auto r = std::make_shared<Root>();
        r->name = "Root";
        r->opaque = true;
        return r;
    }();
    return *root;
}

bool Root::hasAnyPopup() const {
    for (auto& w : popups_)
        if (auto p = w.lock(); p && p->parent() == this) return true;
    return false;
}

bool Root::IsPopupShown(const UIObject* popup) const {
    for (auto& w : popups_)
        if (auto p = w.lock(); p && p.get() == popup && p->parent() == this) return true;
    return false;
}

void Root::ShowPopup(const std::shared_ptr<UIObject>& popup, const UIObject* target) {
    if (!popup) return;
    // Drops an old entry first, so a popup shown again is listed once, at the end.
    std::erase_if(popups_, [&](auto& w) { return w.expired() || w.lock() == popup; });
    if (target) {
        // With the target's top at 550, its bottom at 580, a popup 100 high and a root 600 high,
        // 680 is too low, so y becomes 450.
        auto below = target->LocalToGlobal({0, target->height()});
        float y = below.y;
        // No room below: above the target.
        if (y + popup->height() > height() && height() > 0)
            y = target->LocalToGlobal({0, 0}).y - popup->height();
        popup->SetXY(below.x, std::max(0.0f, y));
    }
    AddChild(popup);
    popups_.push_back(popup);
}

void Root::TogglePopup(const std::shared_ptr<UIObject>& popup, const UIObject* target) {
    if (IsPopupShown(popup.get()))
        HidePopup(popup.get());
    else
        ShowPopup(popup, target);
}

void Root::HidePopup(const UIObject* popup) {
    // Works on a copy, as event handlers may open or close popups. A null `popup` hides them all;
    // `p` keeps each alive through its event.
    auto list = popups_;
    for (auto& w : list) {
        auto p = w.lock();
        if (!p || (popup && p.get() != popup)) continue;
        std::erase_if(popups_, [&](auto& x) { return x.lock() == p; });
        if (p->parent() == this) {
            RemoveChild(p);
            p->DispatchEvent("onRemovedFromStage");
        }
    }
    std::erase_if(popups_, [](auto& w) { return w.expired(); });
}

void Root::CheckPopups(UIObject* hit) {
    auto list = popups_;
    for (auto& w : list) {
        auto p = w.lock();
        if (!p) continue;
        bool inside = false;
        // Climbs from the hit widget through its parents, so a touch inside a popup leaves it
        // open; a null hit closes them all.
        for (UIObject* o = hit; o && !inside; o = o->parent()) inside = o == p.get();
        if (!inside) HidePopup(p.get());
    }
}

void Root::ShowWindow(const std::shared_ptr<Window>& win) {
    if (!win) return;
    AddChild(win);
    BringToFront(win.get());
    win->DispatchEvent("onShown");
}

void Root::HideWindow(Window* win) {
    if (!win || win->parent() != this) return;
    // Holds the window after RemoveChild lets go of it, so `win` is still valid for the event.
    auto keep = std::static_pointer_cast<UIObject>(win->weak_from_this().lock());
    RemoveChild(keep);
    win->DispatchEvent("onHide");
}

void Root::BringToFront(Window* win) {
    if (!win || win->parent() != this) return;
    // Windows stay under the popups.
    int top = numChildren() - 1;
    while (top > 0) {
        auto c = GetChildAt(top);
        bool popup = false;
        for (auto& w : popups_) popup = popup || w.lock() == c;
        if (!popup) break;
        --top;
    }
    SetChildIndex(win, top);
}

bool Root::hasModalWindow() const {
    for (auto& c : children())
        if (auto w = std::dynamic_pointer_cast<Window>(c); w && w->modal) return true;
    return false;
}

const std::shared_ptr<UIObject>& Root::modalLayer() {
    if (!modalLayer_ || modalLayer_->isDisposed()) {
        auto s = std::make_shared<Shape>();
        s->name = "modalLayer";
        s->DrawRect(width(), height(), 0, {0, 0, 0, 0}, {0, 0, 0, 0.4f});
        modalLayer_ = s;
    }
    return modalLayer_;
}

void Root::OnChildrenChanged() {
    Stage::Ensure();  // what is on the screen gets input and drawing
    // UpdateModalLayer adds and removes children itself; the flag stops that from coming back here
    // endlessly.
    if (!updatingModal_) UpdateModalLayer();
}

// The modal layer sits right under the topmost modal window, covering the screen and taking its touches.
void Root::UpdateModalLayer() {
    updatingModal_ = true;
    int topModal = -1;
    for (int i = 0; i < numChildren(); ++i)
        if (auto w = std::dynamic_pointer_cast<Window>(GetChildAt(i)); w && w->modal) topModal = i;
    auto layer = modalLayer();
    if (topModal < 0) {
        if (layer->parent() == this) RemoveChild(layer);
    } else {
        layer->SetXY(0, 0);
        layer->SetSize(std::max(width(), float(engine::Screen::width())),
                       std::max(height(), float(engine::Screen::height())));
        int at = GetChildIndex(layer.get());
        // Taking out a layer that is already a child shifts what lies above it down by one: in
        // layer, A, modal the target goes from 2 to 1, giving A, layer, modal.
        if (at >= 0 && at < topModal) --topModal;
        AddChildAt(layer, topModal);
    }
    updatingModal_ = false;
}

}  // namespace kit::ui
