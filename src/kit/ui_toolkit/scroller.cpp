/*
 * Tracks how far a panel's children are scrolled and keeps that position inside the content.
 * Drags, jumps and animated moves all end in Set, which clamps, stores and fires onScroll on the
 * panel; the panel reads the position back to shift its children. The panel is held by a raw
 * pointer, so Detach must run before it goes away.
 */
#include "kit/ui_toolkit/scroller.h"

#include <algorithm>

#include "kit/ui_toolkit/events.h"
#include "kit/ui_toolkit/panel.h"
#include "kit/ui_toolkit/tween.h"

namespace kit::ui {

Scroller::Scroller(Panel* owner) : owner_(owner) {
    owner->clipChildren = true;
}

void Scroller::TouchBegin(const EventInfo& e, EventInfo& mutableEvent) {
    if (!owner_ || !touchEffect) return;
    dragging_ = true;
    dragX_ = e.input.x, dragY_ = e.input.y;
    // Moves are measured from this start point, not from the previous move, so a drag past the
    // edge and back returns to the same place.
    startX_ = posX_, startY_ = posY_;
    mutableEvent.CaptureTouch();
}

void Scroller::TouchMove(const EventInfo& e) {
    if (!owner_ || !dragging_) return;
    // A running animated move would fight the finger. This one tween drives both axes.
    if (tweenX_) tweenX_->Kill();
    // The content follows the finger: starting at 40, a drag of 30 upwards gives 70.
    Set(startX_ - (e.input.x - dragX_), startY_ - (e.input.y - dragY_));
}

Scroller::~Scroller() {
    Detach();
}

// Kills the tween because its handler holds a raw `this`. May run twice, once from the panel and
// once from the destructor.
void Scroller::Detach() {
    if (tweenX_) tweenX_->Kill();
    if (tweenY_) tweenY_->Kill();
    owner_ = nullptr;
}

float Scroller::viewWidth() const {
    return owner_ ? owner_->width() : 0;
}
float Scroller::viewHeight() const {
    return owner_ ? owner_->height() : 0;
}

float Scroller::contentWidth() const {
    // A fixed size of 0 or more wins; a negative one means the size is measured from the children.
    if (fixedW_ >= 0 || !owner_) return std::max(fixedW_, 0.0f);
    float w = 0;
    for (auto& c : owner_->children())
        if (c->visible) w = std::max(w, c->x() + c->width());
    return w;
}

float Scroller::contentHeight() const {
    if (fixedH_ >= 0 || !owner_) return std::max(fixedH_, 0.0f);
    float h = 0;
    for (auto& c : owner_->children())
        if (c->visible) h = std::max(h, c->y() + c->height());
    return h;
}

float Scroller::percX() const {
    float range = contentWidth() - viewWidth();
    // Content that fits the view has no range and gives 0 instead of dividing by zero.
    return range > 0 ? posX_ / range : 0;
}
float Scroller::percY() const {
    float range = contentHeight() - viewHeight();
    return range > 0 ? posY_ / range : 0;
}

void Scroller::SetPosX(float v, bool ani) {
    MoveTo(v, tweenY_ && !tweenY_->completed() && !tweenY_->killed() ? tweenY_->endValue : posY_, ani);
}
void Scroller::SetPosY(float v, bool ani) {
    MoveTo(tweenX_ && !tweenX_->completed() && !tweenX_->killed() ? tweenX_->endValue : posX_, v, ani);
}
void Scroller::SetPercX(float p, bool ani) {
    SetPosX(std::clamp(p, 0.0f, 1.0f) * std::max(0.0f, contentWidth() - viewWidth()), ani);
}
void Scroller::SetPercY(float p, bool ani) {
    // With content 300 and view 100 high, 0.5 scrolls to 100.
    SetPosY(std::clamp(p, 0.0f, 1.0f) * std::max(0.0f, contentHeight() - viewHeight()), ani);
}

void Scroller::Set(float x, float y) {
    x = std::clamp(x, 0.0f, std::max(0.0f, contentWidth() - viewWidth()));
    y = std::clamp(y, 0.0f, std::max(0.0f, contentHeight() - viewHeight()));
    // No event without a real move. Both axes are stored before onScroll, so handlers read the new
    // position.
    if (x == posX_ && y == posY_) return;
    posX_ = x, posY_ = y;
    if (owner_) owner_->DispatchEvent("onScroll");
}

void Scroller::MoveTo(float x, float y, bool ani) {
    if (tweenX_) tweenX_->Kill();
    if (tweenY_) tweenY_->Kill();
    tweenX_ = tweenY_ = nullptr;
    // Clamped before the tween starts, so the easing ends at a point that can be reached instead
    // of stopping short at the edge.
    x = std::clamp(x, 0.0f, std::max(0.0f, contentWidth() - viewWidth()));
    y = std::clamp(y, 0.0f, std::max(0.0f, contentHeight() - viewHeight()));
    if (!ani) return Set(x, y);
    // Both axes ride one tween: its progress moves from the current point to the new one.
    float fx = posX_, fy = posY_;
    tweenX_ = Tween::To(0, 1, 0.3f);
    tweenX_->SetEase(Easing::CubicOut);
    tweenX_->endValue = 1;
    tweenX_->OnUpdate([this, fx, fy, x, y](const std::shared_ptr<Tweener>& t) {
        if (!owner_) return;
        float p = t->value();
        // Set clamps again at each step, as the content may shrink during the move.
        Set(fx + (x - fx) * p, fy + (y - fy) * p);
    });
    if (owner_) tweenX_->SetTarget(owner_->weak_from_this().lock());
}

void Scroller::ScrollToView(const UIObject* obj, bool ani, bool setFirst) {
    // Only direct children qualify, since x() and y() are compared with the scroll position as
    // they are.
    if (!owner_ || !obj || obj->parent() != owner_) return;
    float x = posX_, y = posY_;
    if (setFirst) {
        y = obj->y();
    } else {
        if (obj->y() < posY_)
            y = obj->y();
        else if (obj->y() + obj->height() > posY_ + viewHeight())
            y = obj->y() + obj->height() - viewHeight();
        if (obj->x() < posX_)
            x = obj->x();
        else if (obj->x() + obj->width() > posX_ + viewWidth())
            x = obj->x() + obj->width() - viewWidth();
    }
    MoveTo(x, y, ani);
}

bool Scroller::IsChildInView(const UIObject* obj) const {
    if (!obj) return false;
    // A partly visible child counts as in view; one that only touches the edge doesn't.
    return obj->y() + obj->height() > posY_ && obj->y() < posY_ + viewHeight() &&
           obj->x() + obj->width() > posX_ && obj->x() < posX_ + viewWidth();
}

void Scroller::Clamp() {
    // Setting the current position again pulls it back inside a smaller range, and fires onScroll
    // only if it moved.
    Set(posX_, posY_);
}

}  // namespace kit::ui
