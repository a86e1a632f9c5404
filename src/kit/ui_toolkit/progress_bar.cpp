/*
 * Shows a value as the width of a child named "bar", and lets a slider set that value by dragging.
 * Value, limit and size changes end in Update, which finds the bar by name and resizes it. Only a
 * drag fires onChanged here; SetValue and TweenValue don't.
 */
#include "kit/ui_toolkit/progress_bar.h"

#include <algorithm>
#include <cmath>

#include "kit/ui_toolkit/shape.h"
#include "kit/ui_toolkit/tween.h"

namespace kit::ui {

float ProgressBar::percent() const {
    // An empty or reversed range gives 0 instead of a division by zero. Only the share is clamped:
    // value() may lie outside the limits.
    return max_ > min_ ? std::clamp((value_ - min_) / (max_ - min_), 0.0f, 1.0f) : 0.0f;
}

std::shared_ptr<Shape> ProgressBar::barObject() {
    if (auto b = std::dynamic_pointer_cast<Shape>(GetChild("bar"))) return b;
    auto b = std::make_shared<Shape>();
    b->name = "bar";
    b->touchable = false;
    b->DrawRect(0, height(), 0, {0, 0, 0, 0}, {0.2f, 0.6f, 1, 1});
    AddChildAt(b, 0);
    // The bar is drawn with no width and must already be a child here, since Update looks it up by
    // name.
    Update();
    return b;
}

void ProgressBar::SetValue(float v) {
    // A running tween would overwrite the new value on its next update.
    if (tween_) tween_->Kill();
    tween_ = nullptr;
    value_ = v;
    Update();
}

std::shared_ptr<Tweener> ProgressBar::TweenValue(float v, float duration) {
    if (tween_) tween_->Kill();
    // Starts from the current value, so a new call halfway through a move goes on from there
    // without a jump.
    tween_ = Tween::To(value_, v, duration);
    tween_->SetEase(Easing::Linear);
    tween_->SetTarget(weak_from_this().lock());
    tween_->OnUpdate([this](const std::shared_ptr<Tweener>& t) {
        value_ = t->value();
        Update();
    });
    return tween_;
}

void ProgressBar::OnSizeChanged(float dw, float dh) {
    Panel::OnSizeChanged(dw, dh);
    Update();
}

void ProgressBar::Update() {
    auto b = std::dynamic_pointer_cast<Shape>(GetChild("bar"));
    // A bar with a height of its own keeps it. At width 200 and value 50 of 0 to 100, the bar is
    // 100 wide.
    if (b) b->SetSize(width() * percent(), b->height() > 0 ? b->height() : height());
}

Slider::Slider() {
    On("onTouchBegin").AddInternal([this](const std::shared_ptr<EventInfo>& e) {
        // With changeOnClick off no drag starts, so later moves are ignored too.
        if (!changeOnClick) return;
        dragging_ = true;
        e->CaptureTouch();
        Drag(e->input.x, e->input.y);
    });
    On("onTouchMove").AddInternal([this](const std::shared_ptr<EventInfo>& e) {
        if (dragging_) Drag(e->input.x, e->input.y);
    });
    On("onTouchEnd").AddInternal([this](const std::shared_ptr<EventInfo>&) { dragging_ = false; });
}

void Slider::Drag(float gx, float gy) {
    if (width() <= 0) return;
    // On a slider 200 wide with limits 0 and 100, a touch at local x 50 gives 25. Past either end
    // the value stops at the limit.
    float p = std::clamp(GlobalToLocal({gx, gy}).x / width(), 0.0f, 1.0f);
    float v = min_ + (max_ - min_) * p;
    if (wholeNumbers) v = std::round(v);
    if (v == value_) return;
    value_ = v;
    Update();
    DispatchEvent("onChanged");
}

}  // namespace kit::ui
