// CS.Tweening.Tween, Tweener and Sequence: settings (chained, each returns the tween) and control.
#include <cstdio>

#include "binding/binding.h"
#include "engine/animation/animation_curve.h"
#include "engine/frame/frame_task.h"
#include "engine_lua/lua_tweening_parts.h"
#include "kit/tweening/sequence.h"
#include "kit/tweening/tween_params.h"
#include "kit/tweening/tweener.h"

namespace mrv::lua_tweening {

namespace {

using kit::tweening::Ease;
using kit::tweening::LoopType;
using kit::tweening::Sequence;
using kit::tweening::Tween;
using kit::tweening::TweenCallback;
using kit::tweening::Tweener;
using kit::tweening::UpdateType;
using TweenPtr = std::shared_ptr<Tween>;
using Fn = std::function<void()>;
using P = std::vector<std::string>;

// Needs a tween already owned by a shared_ptr and returns a pointer that shares that ownership.
// Tweener and Sequence setters use it too, since both derive from Tween, so what they return has
// the static type shared_ptr<Tween>.
TweenPtr Self(Tween& t) {
    return t.shared_from_this();
}

// OnStart and the rest: a Lua function, a callback object, or nil to clear.
template <TweenCallback Tween::*M>
void AddCallback(binding::ClassBuilder<Tween>& b, const char* name, const char* when) {
    // M is a template argument, so each event gets its own pair of lambdas without captures. The
    // new function replaces the one stored before; callbacks do not add up.
    b.Method(name,
             [](Tween& t, Fn fn) {
                 t.*M = std::move(fn);
                 return Self(t);
             })
        .Method(name,
                [](Tween& t, const CallbackObject& cb) {
                    // cb is const, so its function is copied and the same callback object can be
                    // given to other events and tweens.
                    t.*M = cb.fn;
                    return Self(t);
                })
        .Note(name, std::string("Calls fn ") + when + "; returns the tween.", P{"fn"});
}

void RegisterTween(binding::Registry& r) {
    auto b = r.Class<Tween>("Tweening.Tween");
    b.Summary("A tween or sequence: settings before it starts, control while it runs.")
        .Method("SetEase",
                [](Tween& t, Ease e, std::optional<float> amp, std::optional<float> period) {
                    // Goes through the tween's own SetEase, unlike the two curve forms, which
                    // write the fields directly. Both numbers are passed on each call, so leaving
                    // them out brings the library defaults back and does not keep earlier values.
                    t.SetEase(e, amp.value_or(kit::tweening::kDefaultOvershoot),
                              period.value_or(kit::tweening::kDefaultPeriod));
                    return Self(t);
                })
        .Method("SetEase",
                [](Tween& t, std::function<float(float)> curve) {
                    // Ease::Custom has to go with the curve, as it marks the ease as given by a
                    // function instead of a named one. Amplitude and period are left alone.
                    t.ease = Ease::Custom;
                    t.curve = std::move(curve);
                    return Self(t);
                })
        .Method("SetEase",
                [](Tween& t, const std::shared_ptr<engine::AnimationCurve>& c) {
                    t.ease = Ease::Custom;
                    // The lambda holds the shared pointer, so the animation curve lives as long as
                    // the tween's function does, and later changes to the curve object show up in
                    // later evaluations. The explicit EaseCurve is needed because a lambda and
                    // nullptr have no common type for the ?: operator. A null c leaves curve
                    // empty.
                    t.curve = c ? kit::tweening::EaseCurve([c](float x) { return c->Evaluate(x); }) : nullptr;
                    return Self(t);
                })
        .Note("SetEase",
              "Sets the ease (with its amplitude and period), or a curve: a Lua function of t in 0..1 or an "
              "animation curve; returns the tween.",
              P{"ease", "amplitude", "period"})
        .Method("SetLoops",
                [](Tween& t, int n, std::optional<LoopType> type) {
                    // Without a type the tween keeps the one it has, so the count can be changed
                    // alone. TweenParams has no tween to ask and uses Restart.
                    t.SetLoops(n, type.value_or(t.loopType));
                    return Self(t);
                })
        .Note("SetLoops", "Plays count loops (-1: forever) of the loop type; returns the tween.",
              P{"count", "loopType"})
        .Method("SetDelay",
                [](Tween& t, float s) {
                    // After the start the call changes nothing but still returns the tween, so a
                    // chain goes on. Negative values are raised to zero: -2 is stored as 0, and
                    // 1.5 stays 1.5.
                    if (!t.started()) t.delay = std::max(0.0f, s);
                    return Self(t);
                })
        .Note("SetDelay", "Waits this many seconds before starting; returns the tween.", P{"seconds"})
        .Method("SetRelative",
                [](Tween& t, std::optional<bool> on) {
                    // Fixed once the tween has started, as with the delay. Called without an
                    // argument it switches relative on; only an explicit false switches it off.
                    if (!t.started()) t.isRelative = on.value_or(true);
                    return Self(t);
                })
        .Note("SetRelative", "Makes the end value an offset from the start value; returns the tween.",
              P{"on"})
        .Method("SetId",
                [](Tween& t, double id) {
                    // The kind is stored with the value, so the number 7 and the text "7" are
                    // different ids, although the id property reads both back as 7.
                    t.id = NumberId(id);
                    return Self(t);
                })
        .Method("SetId",
                [](Tween& t, std::string id) {
                    t.id = TextId(std::move(id));
                    return Self(t);
                })
        .Note("SetId", "Gives the tween a number or text id for the Tweens calls; returns the tween.",
              P{"id"})
        .Method("SetTarget",
                [](Tween& t, const engine::Ref<engine::Object>& o) {
                    // Goes through a method instead of a field, and the target is read back with
                    // target(), so the tween itself looks after the tie to the object.
                    t.SetTarget(o);
                    return Self(t);
                })
        .Note("SetTarget",
              "Ties the tween to an engine object: it ends when the object is destroyed; returns "
              "the tween.",
              P{"target"})
        .Method("SetAutoKill",
                [](Tween& t, std::optional<bool> on) {
                    // No argument means true here, the same rule as for SetRelative, SetRecyclable
                    // and SetSnapping.
                    t.autoKill = on.value_or(true);
                    return Self(t);
                })
        .Note("SetAutoKill", "Whether the tween is killed when it completes; returns the tween.", P{"on"})
        .Method("SetUpdate",
                [](Tween& t, UpdateType u, std::optional<bool> unscaled) {
                    t.updateType = u;
                    // Given the update type alone, this returns the tween to scaled time, even if
                    // an earlier call chose unscaled.
                    t.ignoreTimeScale = unscaled.value_or(false);
                    return Self(t);
                })
        .Method("SetUpdate",
                [](Tween& t, bool unscaled) {
                    // Leaves updateType as it is, so a script can switch between scaled and
                    // unscaled time without knowing which frame step drives the tween.
                    t.ignoreTimeScale = unscaled;
                    return Self(t);
                })
        .Note("SetUpdate",
              "Sets the frame step that drives the tween and whether it runs on unscaled time; returns the "
              "tween.",
              P{"updateType", "ignoreTimeScale"})
        .Method("SetRecyclable",
                [](Tween& t, std::optional<bool> on) {
                    t.recyclable = on.value_or(true);
                    return Self(t);
                })
        .Note("SetRecyclable", "Lets a killed tweener be reused once no script holds it; returns the tween.",
              P{"on"})
        .Method("SetAs",
                [](Tween& t, const kit::tweening::TweenParams& p) {
                    // The set comes in as a const reference and is not used up, so one TweenParams
                    // can be applied to many tweens.
                    t.SetAs(p);
                    return Self(t);
                })
        .Note("SetAs", "Applies every setting of a TweenParams; returns the tween.", P{"params"})
        .Property(
            "timeScale", [](const Tween& t) { return t.timeScale; },
            [](Tween& t, float s) { t.timeScale = std::max(0.0f, s); })
        .Note("timeScale", "The tween's own speed factor.")
        .Property("delay", [](const Tween& t) { return t.delay; })
        .Note("delay", "Seconds waited before the start.")
        .Property("target", [](const Tween& t) { return t.target(); })
        .Note("target", "The engine object the tween belongs to (nil when none or destroyed).")
        .Property("tweenType", [](const Tween& t) { return t.tweenType(); })
        .Note("tweenType", "Tweener or Sequence.")
        .Property("id",
                  [](const Tween& t) -> std::optional<std::string> {
                      using K = kit::tweening::TweenId;
                      // Text is returned as stored and a number is formatted, so scripts get a
                      // string for either kind and have to convert it back if they want to
                      // calculate with it.
                      if (t.id.kind == K::Text) return t.id.text;
                      if (t.id.kind == K::Number) {
                          char buf[32];
                          // 17 significant digits are enough to turn the text back into the same
                          // double: 7 gives 7, and 0.1 gives 0.10000000000000001. The longest
                          // finite result has 24 characters, so 32 bytes hold it with the closing
                          // zero.
                          std::snprintf(buf, sizeof buf, "%.17g", t.id.number);
                          return std::string(buf);
                      }
                      // Any other kind counts as having no id, which is why the return type is
                      // optional.
                      return std::nullopt;
                  })
        .Note("id", "The id as text (nil when none).");
    // The last argument is put in the middle of the note, between "Calls fn " and "; returns the
    // tween.", so it must read on from there. OnPause, for example, becomes "Calls fn when the
    // tween is paused; returns the tween."
    AddCallback<&Tween::onStart>(b, "OnStart", "once, when the tween starts after its delay");
    AddCallback<&Tween::onPlay>(b, "OnPlay", "each time the tween begins playing");
    AddCallback<&Tween::onPause>(b, "OnPause", "when the tween is paused");
    AddCallback<&Tween::onUpdate>(b, "OnUpdate", "after every step that moved the tween");
    AddCallback<&Tween::onStepComplete>(b, "OnStepComplete", "at the end of every loop");
    AddCallback<&Tween::onComplete>(b, "OnComplete", "when the last loop ends");
    AddCallback<&Tween::onKill>(b, "OnKill", "when the tween is killed");
    AddCallback<&Tween::onRewind>(b, "OnRewind", "when the tween is rewound");
    // The comma runs the action first and then returns the tween, so Play and Pause can be
    // chained. Restart, Rewind, Complete, Kill and Goto return nothing and therefore end a chain.
    // Elapsed, Duration and ElapsedPercentage count all loops unless told otherwise.
    b.Method("Play", [](Tween& t) { return t.Play(), Self(t); })
        .Note("Play", "Plays the tween (not a completed one); returns it.")
        .Method("Pause", [](Tween& t) { return t.Pause(), Self(t); })
        .Note("Pause", "Pauses the tween; returns it.")
        .Method("TogglePause",
                [](Tween& t) {
                    // The state is read once per call, so two calls in a row go back and forth. A
                    // tween that is not playing for any reason takes the Play branch, where the
                    // limits of Play apply.
                    if (t.IsPlaying())
                        t.Pause();
                    else
                        t.Play();
                    return Self(t);
                })
        .Note("TogglePause", "Pauses a playing tween or plays a paused one; returns it.")
        .Method("Restart", [](Tween& t, std::optional<bool> d) { t.Restart(d.value_or(true)); })
        .Note("Restart", "Plays the tween again from its start (and its delay unless includeDelay is false).",
              P{"includeDelay"})
        .Method("Rewind", [](Tween& t, std::optional<bool> d) { t.Rewind(d.value_or(true)); })
        .Note("Rewind", "Puts the tween back at its start, paused.", P{"includeDelay"})
        .Method("Complete", [](Tween& t) { t.Complete(); })
        .Note("Complete", "Jumps to the end and completes (nothing for endless loops).")
        .Method("Kill", [](Tween& t, std::optional<bool> c) { t.Kill(c.value_or(false)); })
        .Note("Kill", "Ends the tween, completing it first when complete is true.", P{"complete"})
        .Method("Goto",
                [](Tween& t, float to, std::optional<bool> play) { t.Goto(to, play.value_or(false)); })
        .Note("Goto", "Jumps to a position in seconds over all loops, then plays or pauses.",
              P{"position", "andPlay"})
        .Method("IsPlaying", &Tween::IsPlaying)
        .Note("IsPlaying", "Returns whether the tween is active and playing.")
        .Method("IsActive", &Tween::IsActive)
        .Note("IsActive", "Returns whether the tween has not been killed.")
        .Method("IsComplete", &Tween::IsComplete)
        .Note("IsComplete", "Returns whether the tween has reached its end.")
        .Method("Elapsed", [](const Tween& t, std::optional<bool> l) { return t.Elapsed(l.value_or(true)); })
        .Note("Elapsed", "Returns the seconds played, over all loops or of the current one.",
              P{"includeLoops"})
        .Method("Duration",
                [](const Tween& t, std::optional<bool> l) { return t.Duration(l.value_or(true)); })
        .Note("Duration", "Returns the duration of all loops (-1 when endless) or of one.", P{"includeLoops"})
        .Method("ElapsedPercentage",
                [](const Tween& t, std::optional<bool> l) { return t.ElapsedPercentage(l.value_or(true)); })
        .Note("ElapsedPercentage", "Returns the part played (0..1), over all loops or of the current one.",
              P{"includeLoops"})
        .Method("WaitForCompletion",
                [](Tween& t) {
                    // Only a weak pointer goes into the task, so waiting for a tween does not keep
                    // it alive. A shared one would hold the tween for as long as the task exists.
                    std::weak_ptr<Tween> w = t.weak_from_this();
                    return engine::Task::FromStep([w] {
                        auto s = w.lock();
                        // The order matters: the null test must come first because the other two
                        // use s. A tween that is gone, killed or complete ends the wait. One that
                        // loops forever ends it only by being killed or released.
                        return !s || !s->IsActive() || s->IsComplete();
                    });
                })
        .Note("WaitForCompletion", "Returns a frame task that ends when the tween completes or is killed.")
        .Method("Loops", &Tween::Loops)
        .Note("Loops", "Returns the loop count (-1: forever).")
        .Method("CompletedLoops", &Tween::CompletedLoops)
        .Note("CompletedLoops", "Returns how many loops have ended.");
}

void RegisterTweener(binding::Registry& r) {
    using kit::tweening::AxisConstraint;
    // Naming Tween as the base lets tweeners use the settings and controls registered there, so
    // only what needs a Tweener is added here.
    r.Class<Tweener>("Tweening.Tweener")
        .Base<Tween>()
        .Summary("A tween of values (a getter and a setter, or an engine object's shortcut).")
        .Method("From",
                [](Tweener& t, std::optional<bool> relative) {
                    // Off by default: with a current value of 2 and an end value of 5, From() runs
                    // from 5 to 2, while From(true) starts at 2 + 5 = 7 and runs back to 2.
                    t.From(relative.value_or(false));
                    return Self(t);
                })
        .Note("From",
              "Runs from the end value (or the current value plus it, when relative) back to the current "
              "value, which is set at once; returns the tween.",
              P{"relative"})
        .Method("SetAxis",
                [](Tweener& t, AxisConstraint a, std::optional<bool> snapping) {
                    t.axis = a;
                    // A missing argument keeps the present setting, so SetSnapping() followed by
                    // SetAxis(a) still rounds. The axis itself is replaced on each call.
                    t.snapping = snapping.value_or(t.snapping);
                    return Self(t);
                })
        .Note("SetAxis", "Writes only one component of the value, optionally rounded; returns the tween.",
              P{"axis", "snapping"})
        .Method("SetSnapping",
                [](Tweener& t, std::optional<bool> on) {
                    // Here a missing argument means on, unlike in SetAxis, where it means no
                    // change.
                    t.snapping = on.value_or(true);
                    return Self(t);
                })
        .Note("SetSnapping", "Rounds every written value to a whole number; returns the tween.", P{"on"});
}

// Wraps a sequence call that takes just a tween into a lambda that also returns the sequence,
// which saves Append, Prepend and Join from repeating it. The inner lambda keeps f by value
// because it outlives this function.
template <class F>
auto Add(F f) {
    return [f](Sequence& s, const TweenPtr& t) {
        f(s, t);
        // Returns the sequence and not the added tween, so the next call in a chain acts on the
        // timeline again.
        return Self(s);
    };
}

void RegisterSequence(binding::Registry& r) {
    // Append, Prepend and Join differ only in where the child goes. With children of 1 and 2
    // seconds appended in turn, the second starts at 1; a Join after that also starts at 1, while
    // another Append starts at 3. The forms that take a callback object copy its function, so the
    // object can be used again.
    r.Class<Sequence>("Tweening.Sequence")
        .Base<Tween>()
        .Summary("Tweens and callbacks on one timeline; children are added before it starts.")
        .Method("Append", Add([](Sequence& s, const TweenPtr& t) { s.Append(t); }))
        .Note("Append", "Adds a tween at the end; returns the sequence.", P{"tween"})
        .Method("Prepend", Add([](Sequence& s, const TweenPtr& t) { s.Prepend(t); }))
        .Note("Prepend", "Adds a tween at the start, moving everything else later; returns the sequence.",
              P{"tween"})
        .Method("Join", Add([](Sequence& s, const TweenPtr& t) { s.Join(t); }))
        .Note("Join", "Adds a tween at the start of the last added one; returns the sequence.", P{"tween"})
        .Method("Insert",
                [](Sequence& s, float at, const TweenPtr& t) {
                    // Written out instead of using Add, because the time comes before the tween
                    // and Add passes on a tween alone.
                    s.Insert(at, t);
                    return Self(s);
                })
        .Note("Insert", "Adds a tween at a time in seconds; returns the sequence.", P{"atPosition", "tween"})
        .Method("AppendInterval", [](Sequence& s, float i) { return s.AppendInterval(i), Self(s); })
        .Note("AppendInterval", "Adds a pause at the end; returns the sequence.", P{"seconds"})
        .Method("PrependInterval", [](Sequence& s, float i) { return s.PrependInterval(i), Self(s); })
        .Note("PrependInterval", "Adds a pause at the start; returns the sequence.", P{"seconds"})
        .Method("AppendCallback", [](Sequence& s, Fn f) { return s.AppendCallback(std::move(f)), Self(s); })
        .Method("AppendCallback",
                [](Sequence& s, const CallbackObject& c) { return s.AppendCallback(c.fn), Self(s); })
        .Note("AppendCallback", "Calls fn when the timeline reaches its current end; returns the sequence.",
              P{"fn"})
        .Method("PrependCallback", [](Sequence& s, Fn f) { return s.PrependCallback(std::move(f)), Self(s); })
        .Note("PrependCallback", "Calls fn at the start; returns the sequence.", P{"fn"})
        .Method("InsertCallback",
                [](Sequence& s, float at, Fn f) { return s.InsertCallback(at, std::move(f)), Self(s); })
        .Method("InsertCallback", [](Sequence& s, float at,
                                     const CallbackObject& c) { return s.InsertCallback(at, c.fn), Self(s); })
        .Note("InsertCallback", "Calls fn when the timeline reaches a time in seconds; returns the sequence.",
              P{"atPosition", "fn"});
}

}  // namespace

void RegisterTweens(binding::Registry& r) {
    // Tween goes first, so the base is already registered when the other two name it with
    // Base<Tween>(). Keep that order when adding another kind of tween.
    RegisterTween(r);
    RegisterTweener(r);
    RegisterSequence(r);
}

}  // namespace mrv::lua_tweening
