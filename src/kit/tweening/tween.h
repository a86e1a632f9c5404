#pragma once
// The base of every tween: its settings, callbacks and the timeline that loops and delays run on.
// Positions are in seconds of the tween's own clock; a tween inside a sequence is driven by it.
#include <functional>
#include <memory>
#include <string>

#include "engine/scene/object.h"
#include "kit/tweening/ease.h"
#include "kit/tweening/tween_types.h"

namespace kit::tweening {

class Sequence;
class TweenManager;
struct TweenParams;

using TweenCallback = std::function<void()>;

// An id a script gives a tween: a number or a text (a number and its text are different ids).
struct TweenId {
    enum Kind { None, Number, Text } kind = None;
    double number = 0;
    std::string text;
    bool operator==(const TweenId& o) const {
        return kind == o.kind && (kind == Number ? number == o.number : kind == Text ? text == o.text : true);
    }
};

class Tween : public std::enable_shared_from_this<Tween> {
  public:
    virtual ~Tween() = default;
    TweenType tweenType() const { return type_; }

    // ---- settings (most only count before the tween starts)
    TweenId id;
    float delay = 0;
    int loops = 1;  // -1: forever
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::OutQuad;
    float amplitude = kDefaultOvershoot;
    float period = kDefaultPeriod;
    EaseCurve curve;  // used with Ease::Custom
    bool isRelative = false;
    bool autoKill = true;
    bool recyclable = false;
    UpdateType updateType = UpdateType::Normal;
    bool ignoreTimeScale = false;
    float timeScale = 1;

    TweenCallback onStart, onPlay, onPause, onUpdate, onStepComplete, onComplete, onKill, onRewind;

    void SetTarget(const engine::Ref<engine::Object>& t);
    engine::Ref<engine::Object> target() const;
    // True when the tween was given a target that is now destroyed.
    bool TargetLost() const;
    void SetLoops(int count, LoopType type);
    void SetEase(Ease e, float amp, float per);
    // Copies every setting (not the callbacks' order or the state) of the parameters.
    void SetAs(const TweenParams& p);

    // ---- control
    void Play();
    void Pause();
    void Restart(bool includeDelay = true);
    void Rewind(bool includeDelay = true);
    // Jumps to the end and completes (nothing for endless loops).
    void Complete();
    void Kill(bool complete = false);
    // Jumps to a position in seconds counted over all loops (delay excluded).
    void Goto(float position, bool andPlay = false);

    bool IsActive() const { return active_; }
    bool IsPlaying() const { return active_ && playing_; }
    bool IsComplete() const { return complete_; }
    bool IsInSequence() const { return owner_ != nullptr; }
    // Seconds played of the current loop, or of all loops.
    float Elapsed(bool includeLoops = true) const;
    // One loop's duration, or all loops' (-1 for endless loops).
    float Duration(bool includeLoops = true) const;
    float ElapsedPercentage(bool includeLoops = true) const;
    int Loops() const { return loops; }
    int CompletedLoops() const { return completedLoops_; }

    // ---- driving (the manager and sequences)
    // Moves the tween's clock by dt seconds of its update's time (the delay first).
    void Advance(double dt);
    // Goes to an absolute position over all loops, firing callbacks when `events`.
    void GoTo(double position, bool events);
    virtual double LoopDuration() const = 0;
    double FullDuration() const;
    double position() const { return position_; }
    bool started() const { return started_; }
    void SetOwner(Sequence* s) { owner_ = s; }
    // Back to the state of a new tween, for reuse from the pool.
    virtual void Reset();

  protected:
    explicit Tween(TweenType t) : type_(t) {}
    // Runs once, before the first value is written: start values are read here.
    virtual void Startup() {}
    // Writes the values at `local` seconds into loop number `loop` (0-based).
    virtual void Apply(double local, int loop, bool events) = 0;
    // The loop's local time after the loop type (yoyo loops run backwards every other time).
    double LoopLocal(double local, int loop) const;
    // The eased progress; a custom curve that fails is logged once and replaced by the linear ease.
    float Eased(double local);
    void Fire(const TweenCallback& cb, const char* what);
    // Called after a rewind put the tween back at its start.
    virtual void Rewound() {}
    // Called once when the tween is killed.
    virtual void Killed() {}
    // Ends the tween whether or not it sits in a sequence.
    void KillNow();

  private:
    TweenType type_;
    std::weak_ptr<engine::Object> target_;
    bool hasTarget_ = false;
    Sequence* owner_ = nullptr;
    bool active_ = true;
    bool playing_ = false;
    bool started_ = false;
    bool complete_ = false;
    bool playFired_ = false;
    double delayElapsed_ = 0;
    double position_ = 0;
    int completedLoops_ = 0;
    friend class Sequence;
    friend class TweenManager;
};

}  // namespace kit::tweening
