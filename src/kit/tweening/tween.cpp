/*
 * Runs the clock and life cycle common to tweens: delay, loops, easing, callbacks, completion and
 * killing. Advance turns frame time into a position; GoTo starts the tween on first use, finds the
 * loop and the time within it, has the subclass write through Apply, and then fires the callbacks.
 * Play, Pause, Rewind and the other playback controls ignore a killed tween or one with an owner,
 * while Advance and GoTo also work for owned tweens. Callbacks may kill the tween, so active_ is
 * tested again after them.
 */
#include "kit/tweening/tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/debug.h"
#include "kit/tweening/tween_params.h"

namespace kit::tweening {

namespace {
// Frame times add up in float steps: a position this close to a loop's end is at it.
constexpr double kEps = 1e-5;
// Loops ended in one step beyond this are not written one by one.
constexpr int kMaxLoopsPerStep = 1000;
}  // namespace

engine::Ref<engine::Object> Tween::target() const {
    auto t = target_.lock();
    return t && !t->IsDestroyed() ? engine::Ref<engine::Object>(t) : engine::Ref<engine::Object>();
}

bool Tween::TargetLost() const {
    // hasTarget_ tells a tween that never had a target, which cannot lose it, from one whose weak
    // pointer has expired.
    if (!hasTarget_) return false;
    auto t = target_.lock();
    return !t || t->IsDestroyed();
}

void Tween::SetTarget(const engine::Ref<engine::Object>& t) {
    target_ = t.shared();
    hasTarget_ = static_cast<bool>(t.shared());
}

void Tween::SetLoops(int count, LoopType type) {
    if (started_) return;
    // Any negative count means endless and is stored as -1; zero becomes one loop.
    loops = count < 0 ? -1 : std::max(count, 1);
    loopType = type;
}

void Tween::SetEase(Ease e, float amp, float per) {
    ease = e == Ease::Unset ? Ease::OutQuad : e;
    amplitude = amp;
    period = per;
}

void Tween::SetAs(const TweenParams& p) {
    if (p.id.kind != TweenId::None) id = p.id;
    if (p.target) SetTarget(p.target);
    if (p.hasEase) {
        // SetEase leaves the curve alone, so it is copied separately; Ease::Custom needs it.
        SetEase(p.ease, p.amplitude, p.period);
        curve = p.curve;
    }
    if (p.hasLoops) SetLoops(p.loops, p.loopType);
    delay = p.delay;
    isRelative = p.isRelative;
    if (p.hasAutoKill) autoKill = p.autoKill;
    if (p.hasUpdate) {
        updateType = p.updateType;
        ignoreTimeScale = p.ignoreTimeScale;
    }
    if (p.hasRecyclable) recyclable = p.recyclable;
    for (auto [dst, src] : {std::pair{&onStart, &p.onStart},
                            {&onPlay, &p.onPlay},
                            {&onUpdate, &p.onUpdate},
                            {&onStepComplete, &p.onStepComplete},
                            {&onComplete, &p.onComplete},
                            {&onKill, &p.onKill},
                            {&onRewind, &p.onRewind}})
        if (*src) *dst = *src;
}

void Tween::Play() {
    if (!active_ || owner_ || complete_) return;
    playing_ = true;
}

void Tween::Pause() {
    if (!active_ || owner_ || !playing_) return;
    playing_ = false;
    // Lets onPlay fire again when the tween is resumed.
    playFired_ = false;
    Fire(onPause, "OnPause");
}

void Tween::Rewind(bool includeDelay) {
    if (!active_ || owner_) return;
    // Writes the start values back without events. A tween that has not started has written
    // nothing, and GoTo would start it.
    if (started_) GoTo(0, false);
    completedLoops_ = 0;
    complete_ = false;
    playing_ = false;
    playFired_ = false;
    delayElapsed_ = includeDelay ? 0 : delay;
    Rewound();
    Fire(onRewind, "OnRewind");
}

void Tween::Restart(bool includeDelay) {
    if (!active_ || owner_) return;
    Rewind(includeDelay);
    playing_ = true;
}

void Tween::Complete() {
    // An endless tween has no end to go to.
    if (!active_ || owner_ || loops < 0 || complete_) return;
    delayElapsed_ = delay;
    GoTo(FullDuration(), true);
}

void Tween::Kill(bool complete) {
    if (!active_ || owner_) return;
    if (complete) Complete();
    // Does nothing if Complete has already killed the tween through autoKill, so onKill fires
    // once.
    KillNow();
}

void Tween::KillNow() {
    if (!active_) return;
    // Cleared before the hooks run, so a kill from inside onKill returns at once.
    active_ = false;
    playing_ = false;
    Killed();
    Fire(onKill, "OnKill");
}

void Tween::Goto(float position, bool andPlay) {
    if (!active_ || owner_) return;
    delayElapsed_ = delay;
    // Without events: the tween's own callbacks stay silent and autoKill does not act, even when
    // the position is the end.
    GoTo(position, false);
    if (!active_) return;
    if (andPlay && !complete_)
        Play();
    else if (!andPlay)
        playing_ = false;
}

float Tween::Elapsed(bool includeLoops) const {
    if (includeLoops) return static_cast<float>(position_);
    double dur = LoopDuration();
    // At completion all loops are counted as done and the subtraction below would give 0: three
    // loops of 2 s give 6 - 3 * 2.
    if (complete_) return static_cast<float>(dur);
    return static_cast<float>(std::max(0.0, position_ - completedLoops_ * dur));
}

float Tween::Duration(bool includeLoops) const {
    if (!includeLoops) return static_cast<float>(LoopDuration());
    return loops < 0 ? -1.0f : static_cast<float>(FullDuration());
}

float Tween::ElapsedPercentage(bool includeLoops) const {
    double dur = LoopDuration();
    if (dur <= 0) return complete_ ? 1.0f : 0.0f;
    // An endless tween has no total, so it reports its share of the current loop instead.
    if (includeLoops && loops >= 0) return static_cast<float>(position_ / FullDuration());
    return static_cast<float>(Elapsed(false) / dur);
}

double Tween::FullDuration() const {
    double dur = LoopDuration();
    if (dur <= 0) return 0;
    return loops < 0 ? std::numeric_limits<double>::infinity() : dur * loops;
}

void Tween::Advance(double dt) {
    if (!active_ || !playing_) return;
    if (!playFired_) {
        playFired_ = true;
        Fire(onPlay, "OnPlay");
        if (!active_ || !playing_) return;
    }
    dt *= timeScale;
    if (delayElapsed_ < delay) {
        // Time left over from the delay goes into the tween: with a delay of 0.5 and steps of 0.2,
        // the third step reaches 0.6 and 0.1 is played.
        delayElapsed_ += dt;
        if (delayElapsed_ < delay - kEps) return;
        dt = std::max(0.0, delayElapsed_ - delay);
        delayElapsed_ = delay;
    }
    GoTo(position_ + dt, true);
}

void Tween::GoTo(double pos, bool events) {
    if (!active_) return;
    const double dur = LoopDuration();
    // A tween without length is not endless even with loops at -1; it ends in its first step.
    const bool endless = loops < 0 && dur > 0;
    const double full = FullDuration();
    // Written this way round so that NaN, like a negative position, becomes 0.
    if (!(pos > 0)) pos = 0;
    if (!endless && pos >= full - kEps) pos = full;
    if (!started_) {
        started_ = true;
        // Runs before onStart and before any Apply, so the start state is in place for both.
        Startup();
        if (events) Fire(onStart, "OnStart");
        if (!active_) return;
    }
    int loop;
    double local;
    if (dur <= 0) {
        loop = std::max(loops, 1);
        local = 0;
    } else if (!endless && pos >= full) {
        loop = loops;
        local = dur;
    } else {
        loop = static_cast<int>(std::floor((pos + kEps) / dur));
        // The tolerance can count a loop as done slightly early: with dur = 1, pos = 1.999995 is
        // loop 2 and the difference is just below zero.
        local = std::max(0.0, pos - loop * dur);
    }
    const bool atEnd = !endless && pos >= full;
    const int prev = completedLoops_;
    position_ = pos;
    // The end of every loop that finished in this step is written, so that sequences run out their
    // children and callbacks before the next loop starts.
    for (int l = std::max(prev, loop - kMaxLoopsPerStep); l < loop; ++l) {
        Apply(LoopLocal(dur, l), l, events);
        completedLoops_ = l + 1;
        if (!active_) return;
    }
    completedLoops_ = loop;
    if (!atEnd)
        Apply(LoopLocal(local, loop), loop, events);
    else if (loop <= prev)
        Apply(LoopLocal(dur, loop - 1), loop - 1, events);
    if (!active_) return;
    if (!events) {
        complete_ = atEnd;
        return;
    }
    Fire(onUpdate, "OnUpdate");
    for (int l = prev; l < loop && l < prev + kMaxLoopsPerStep && active_; ++l)
        Fire(onStepComplete, "OnStepComplete");
    if (!active_) return;
    if (atEnd && !complete_) {
        // Set before onComplete, so the callback sees a finished tween.
        complete_ = true;
        playing_ = false;
        Fire(onComplete, "OnComplete");
        if (autoKill && !owner_) KillNow();
    } else if (!atEnd) {
        complete_ = false;
    }
}

double Tween::LoopLocal(double local, int loop) const {
    // Odd loops run backwards: with a duration of 2, 0.5 into loop 1 is read as 1.5.
    if (loopType == LoopType::Yoyo && loop % 2 == 1) return LoopDuration() - local;
    return local;
}

float Tween::Eased(double local) {
    double dur = LoopDuration();
    // Without length the tween is at its end value straight away.
    float t = dur > 0 ? static_cast<float>(local / dur) : 1.0f;
    if (ease == Ease::Custom && curve) {
        try {
            return curve(std::clamp(t, 0.0f, 1.0f));
        } catch (const std::exception& e) {
            engine::Debug::LogError(std::string("tween ease curve failed, the tween goes on linear: ") +
                                    e.what());
            // Dropping the curve keeps the same failure from being logged on every frame.
            curve = nullptr;
            ease = Ease::Linear;
            return t;
        }
    }
    return Evaluate(ease, t, amplitude, period);
}

void Tween::Fire(const TweenCallback& cb, const char* what) {
    if (!cb) return;
    TweenCallback keep = cb;  // the callback may replace itself
    try {
        keep();
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("tween ") + what + " callback failed: " + e.what());
    }
}

// Puts back the defaults without firing anything. Clearing the callbacks also frees what they
// captured, and the tween is active again but neither started nor playing.
void Tween::Reset() {
    id = {};
    delay = 0;
    loops = 1;
    loopType = LoopType::Restart;
    ease = Ease::OutQuad;
    amplitude = kDefaultOvershoot;
    period = kDefaultPeriod;
    curve = nullptr;
    isRelative = false;
    autoKill = true;
    recyclable = false;
    updateType = UpdateType::Normal;
    ignoreTimeScale = false;
    timeScale = 1;
    onStart = onPlay = onPause = onUpdate = onStepComplete = onComplete = onKill = onRewind = nullptr;
    target_.reset();
    hasTarget_ = false;
    owner_ = nullptr;
    active_ = true;
    playing_ = started_ = complete_ = playFired_ = false;
    delayElapsed_ = position_ = 0;
    completedLoops_ = 0;
}

}  // namespace kit::tweening
