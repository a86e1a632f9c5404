#pragma once
// The toolkit's value tweens on the game clock: a number from start to end over a duration, with an easing,
// a delay, repeats, and update/complete callbacks. Tween::To starts one; the stage advances them.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "kit/ui_toolkit/easing.h"

namespace kit::ui {

class EventSource;

class Tweener : public std::enable_shared_from_this<Tweener> {
  public:
    using Callback = std::function<void(const std::shared_ptr<Tweener>&)>;
    float startValue = 0, endValue = 0, duration = 0;
    float value() const { return value_; }
    float deltaValue() const { return delta_; }
    float normalizedTime() const;
    bool completed() const { return completed_; }
    bool killed() const { return killed_; }
    bool paused = false;

    Tweener& SetEase(Easing e) {
        ease_ = e, Sample();
        return *this;
    }
    Tweener& SetDelay(float s) {
        delay_ = s;
        return *this;
    }
    // times: extra plays after the first (-1: forever); yoyo plays back every second time.
    Tweener& SetRepeat(int times, bool yoyo = false) {
        repeat_ = times, yoyo_ = yoyo;
        return *this;
    }
    Tweener& SetTimeScale(float s) {
        timeScale_ = s;
        return *this;
    }
    Tweener& SetTarget(const std::shared_ptr<EventSource>& t);
    Tweener& OnUpdate(Callback cb) {
        onUpdate_ = std::move(cb);
        return *this;
    }
    Tweener& OnComplete(Callback cb) {
        onComplete_ = std::move(cb);
        return *this;
    }
    const EventSource* target() const { return targetRaw_; }
    // Stops it; with complete it first jumps to the end and runs the complete callback.
    void Kill(bool complete = false);
    void Advance(float dt);

  private:
    void Sample();
    void Finish();
    Easing ease_ = Easing::QuadOut;
    float delay_ = 0, elapsed_ = 0, timeScale_ = 1, value_ = 0, delta_ = 0;
    int repeat_ = 0;
    bool yoyo_ = false, completed_ = false, killed_ = false, started_ = false;
    std::weak_ptr<EventSource> target_;
    const EventSource* targetRaw_ = nullptr;
    bool hasTarget_ = false;
    Callback onUpdate_, onComplete_;
};

class Tween {
  public:
    static std::shared_ptr<Tweener> To(float start, float end, float duration);
    // Calls the complete callback after `delay` seconds: a tween without a value.
    static std::shared_ptr<Tweener> DelayedCall(float delay);
    static bool IsTweening(const EventSource* target);
    static void Kill(const EventSource* target, bool complete = false);
    static void KillAll();
    static int count();
    // Advances every running tween (the stage does it once per frame with the game delta).
    static void Update(float dt);
};

}  // namespace kit::ui
