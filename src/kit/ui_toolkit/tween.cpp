/*
 * Moves numbers from a start to an end value over time and reports each step through callbacks.
 * Tween::To puts a tween in a shared running list, which keeps it alive without the caller;
 * Tween::Update advances a copy of that list and then sweeps out the killed and completed ones.
 * Advance samples the eased value and hands over to Finish once the delay and all plays have
 * passed.
 */
#include "kit/ui_toolkit/tween.h"

#include <algorithm>

#include "engine/base/debug.h"
#include "kit/ui_toolkit/events.h"
#include "kit/ui_toolkit/timers.h"

namespace kit::ui {
namespace {
std::vector<std::shared_ptr<Tweener>>& Running() {
    static std::vector<std::shared_ptr<Tweener>> r;
    return r;
}

// An exception ends here in the log, so one failing callback does not stop the other tweens of the
// frame.
void Run(const Tweener::Callback& cb, const std::shared_ptr<Tweener>& t, const char* what) {
    try {
        if (cb) cb(t);
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("tween ") + what + " callback threw: " + e.what());
    }
}
}  // namespace

float Tweener::normalizedTime() const {
    if (duration <= 0) return completed_ ? 1.0f : 0.0f;
    return std::clamp((elapsed_ - delay_) / duration, 0.0f, 1.0f);
}

Tweener& Tweener::SetTarget(const std::shared_ptr<EventSource>& t) {
    // The weak pointer tells when the target is gone, the raw one is only compared for identity,
    // and the flag separates an expired target from one never set.
    target_ = t;
    targetRaw_ = t.get();
    hasTarget_ = t != nullptr;
    return *this;
}

void Tweener::Sample() {
    float t = 1;
    float played = elapsed_ - delay_;
    if (duration > 0 && played < 0) t = 0;
    bool back = false;
    if (duration > 0 && played >= 0) {
        // With duration 2, one yoyo repeat and 2.5 seconds played, round is 1 and `in` is 0.5, so
        // t is 0.25; the odd round runs backwards and eases 0.75.
        int round = static_cast<int>(played / duration);
        float in = played - round * duration;
        bool last = repeat_ >= 0 && round > repeat_;
        if (last) {
            round = repeat_;
            in = duration;
        }
        t = in / duration;
        back = yoyo_ && round % 2 == 1;
        if (last && t == 0) t = 1;
    }
    float e = Ease(ease_, back ? 1 - t : t);
    float v = startValue + (endValue - startValue) * e;
    delta_ = v - value_;
    value_ = v;
}

void Tweener::Advance(float dt) {
    if (killed_ || completed_ || paused) return;
    // A tween whose target has died ends silently, without update or complete callbacks.
    if (hasTarget_ && target_.expired()) {
        killed_ = true;
        return;
    }
    auto self = shared_from_this();
    if (!started_) {
        started_ = true;
        // SetEase may already have sampled a value; starting from startValue makes the first delta
        // count from there.
        value_ = startValue;
    }
    elapsed_ += dt * timeScale_;
    if (elapsed_ < delay_) return;
    Sample();
    // Delay 1, duration 2 and one repeat end at 1 + 2 * 2 = 5 seconds; -1 marks an endless tween.
    float total = repeat_ < 0 ? -1 : delay_ + duration * (repeat_ + 1);
    if (total >= 0 && elapsed_ >= total) {
        Finish();
        return;
    }
    Run(onUpdate_, self, "update");
}

void Tweener::Finish() {
    auto self = shared_from_this();
    // A yoyo with an odd number of repeats finishes on a backward play, so it rests at the start
    // value.
    value_ = (yoyo_ && repeat_ % 2 == 1) ? startValue : endValue;
    // Set before the callbacks, so a Kill from inside one returns early instead of finishing
    // twice.
    completed_ = true;
    Run(onUpdate_, self, "update");
    Run(onComplete_, self, "complete");
}

void Tweener::Kill(bool complete) {
    if (killed_ || completed_) return;
    if (complete) Finish();
    killed_ = true;
}

std::shared_ptr<Tweener> Tween::To(float start, float end, float duration) {
    Stage::Ensure();
    auto t = std::make_shared<Tweener>();
    t->startValue = start;
    t->endValue = end;
    t->duration = duration < 0 ? 0 : duration;
    Running().push_back(t);
    return t;
}

std::shared_ptr<Tweener> Tween::DelayedCall(float delay) {
    // With zero duration the total time is just the delay, so the tween completes once the delay
    // is reached.
    auto t = To(0, 1, 0);
    t->SetDelay(delay);
    return t;
}

bool Tween::IsTweening(const EventSource* target) {
    // A null target matches the tweens that were given none.
    return std::any_of(Running().begin(), Running().end(),
                       [&](auto& t) { return t->target() == target && !t->killed() && !t->completed(); });
}

void Tween::Kill(const EventSource* target, bool complete) {
    // A copy, since complete callbacks may start tweens and grow the list.
    auto all = Running();
    for (auto& t : all)
        if (t->target() == target) t->Kill(complete);
}

void Tween::KillAll() {
    Running().clear();
}

int Tween::count() {
    // Ended tweens stay listed until the next Update sweeps them, so they are filtered out here.
    return static_cast<int>(std::count_if(Running().begin(), Running().end(),
                                          [](auto& t) { return !t->killed() && !t->completed(); }));
}

void Tween::Update(float dt) {
    auto all = Running();  // callbacks may start tweens
    for (auto& t : all) t->Advance(dt);
    std::erase_if(Running(), [](auto& t) { return t->killed() || t->completed(); });
}

}  // namespace kit::ui
