/*
 * Plays a list of keyed property changes on a panel and its children. Play() registers a ticker,
 * each tick goes through Advance(), which turns elapsed time into a position within the current
 * round, and ApplyAt() writes the values for that position. Stop() is the common end for
 * finishing, restarting and detaching; a non-zero ticker id is what marks the timeline as playing.
 */
#include "kit/ui_toolkit/timeline.h"

#include <algorithm>

#include "engine/base/debug.h"
#include "kit/ui_toolkit/panel.h"
#include "kit/ui_toolkit/timers.h"

namespace kit::ui {

Timeline::~Timeline() {
    // The ticker's callback holds a raw pointer to this object, so it must be gone before the
    // object is.
    if (ticker_) Timers::inst().RemoveTicker(ticker_);
}

void Timeline::AddSet(const std::string& target, const std::string& prop, float time, float value) {
    // A set is a key of zero duration with equal ends, so ApplyAt() needs no separate case for it.
    keys_.push_back({target, prop, time < 0 ? 0 : time, 0, value, value, Easing::Linear});
}

void Timeline::AddTween(const std::string& target, const std::string& prop, float time, float duration,
                        float from, float to, Easing ease) {
    keys_.push_back({target, prop, time < 0 ? 0 : time, duration < 0 ? 0 : duration, from, to, ease});
}

// The end of the latest key, without the play delay or time scale.
float Timeline::totalDuration() const {
    float t = 0;
    for (auto& k : keys_) t = std::max(t, k.time + k.duration);
    return t;
}

bool Timeline::SetProp(UIObject& o, const std::string& p, float v) {
    if (p == "x")
        o.SetX(v);
    else if (p == "y")
        o.SetY(v);
    else if (p == "width")
        o.SetWidth(v);
    else if (p == "height")
        o.SetHeight(v);
    else if (p == "alpha")
        o.alpha = v;
    else if (p == "rotation")
        o.rotation = v;
    else if (p == "scaleX")
        o.scaleX = v;
    else if (p == "scaleY")
        o.scaleY = v;
    else if (p == "visible")
        o.visible = v != 0;
    else
        return false;
    return true;
}

float Timeline::GetProp(const UIObject& o, const std::string& p) {
    if (p == "x") return o.x();
    if (p == "y") return o.y();
    if (p == "width") return o.width();
    if (p == "height") return o.height();
    if (p == "alpha") return o.alpha;
    if (p == "rotation") return o.rotation;
    if (p == "scaleX") return o.scaleX;
    if (p == "scaleY") return o.scaleY;
    if (p == "visible") return o.visible ? 1.0f : 0.0f;
    return 0;
}

// Each key applies once its time has come: a set key its value, a tween key its value at that moment.
void Timeline::ApplyAt(float t) {
    if (!owner_) return;
    // Keys apply in the order they were added, so of two that have started on the same property
    // the later one wins. Children are looked up again on each call, and a key whose child is not
    // found is skipped.
    for (auto& k : keys_) {
        if (t < k.time) continue;
        UIObject* target = owner_;
        std::shared_ptr<UIObject> child;
        if (!k.target.empty()) {
            child = owner_->GetChildByPath(k.target);
            target = child.get();
        }
        if (!target) continue;
        // A zero duration goes straight to the end value and avoids a division by zero. With
        // linear easing, a key from 0 to 100 at time 1 lasting 2 gives 50 at t = 2.
        float p = k.duration > 0 ? Ease(k.ease, (t - k.time) / k.duration) : 1;
        SetProp(*target, k.prop, k.from + (k.to - k.from) * p);
    }
}

void Timeline::Play(std::function<void()> onComplete, int times, float delay) {
    // A play already running is cut off where it is, and its callback is dropped.
    Stop(false, false);
    onComplete_ = std::move(onComplete);
    times_ = times == 0 ? 1 : times;
    delay_ = delay < 0 ? 0 : delay;
    elapsed_ = 0;
    ticker_ = Timers::inst().AddTicker([this](float dt) { Advance(dt); });
    // Without a delay the starting values show at once instead of on the first tick.
    if (delay_ == 0) ApplyAt(0);
}

void Timeline::Advance(float dt) {
    elapsed_ += dt * timeScale;
    float t = elapsed_ - delay_;
    if (t < 0) return;
    float total = totalDuration();
    // With no length there is nothing to divide by, so it completes on the first tick past the
    // delay, whatever the repeat count.
    if (total <= 0) {
        Stop(true, true);
        return;
    }
    // With a total of 2 and three rounds, t = 4.5 is round 2 at position 0.5, and t = 6 ends the
    // play. A negative count never meets the end test.
    int round = static_cast<int>(t / total);
    if (times_ > 0 && round >= times_) {
        Stop(true, true);
        return;
    }
    ApplyAt(t - round * total);
}

void Timeline::Stop(bool setToComplete, bool processCallback) {
    if (!ticker_) return;
    Timers::inst().RemoveTicker(ticker_);
    ticker_ = 0;
    if (setToComplete) ApplyAt(totalDuration());
    // The callback is taken out and the ticker cleared before the call, so the callback may start
    // a new play without its own callback being wiped afterwards.
    auto cb = std::move(onComplete_);
    onComplete_ = nullptr;
    if (processCallback && cb) {
        try {
            cb();
        } catch (const std::exception& e) {
            engine::Debug::LogError("transition " + name_ + " complete callback threw: " + e.what());
        }
    }
}

void Timeline::Detach() {
    // Stopped without the jump to the end or the callback; with the owner cleared, a later
    // ApplyAt() does nothing.
    Stop(false, false);
    owner_ = nullptr;
}

}  // namespace kit::ui
