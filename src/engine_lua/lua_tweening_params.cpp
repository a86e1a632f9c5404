// CS.Tweening.TweenParams (a reusable set of settings) and CS.Tweening.TweenCallback.
#include <utility>

#include "binding/binding.h"
#include "engine_lua/lua_tweening_parts.h"
#include "kit/tweening/tween_params.h"

namespace mrv::lua_tweening {

namespace {

using kit::tweening::Ease;
using kit::tweening::LoopType;
using kit::tweening::TweenCallback;
using kit::tweening::TweenParams;
using kit::tweening::UpdateType;
using Ptr = std::shared_ptr<TweenParams>;
using P = std::vector<std::string>;

// Shares ownership with the pointer that already holds p, so p must be owned by a shared_ptr when
// this runs. A new shared_ptr built from &p would start a second owner count and delete the object
// twice. The setters end with this call so that a script can chain them.
Ptr Self(TweenParams& p) {
    return p.shared_from_this();
}

// M is a member pointer fixed at compile time, so the lambdas use it without a capture. Its class
// is TweenParamsFields because the callbacks are declared there: &TweenParams::onStart has that
// type, and a template argument is not converted to the derived class.
template <TweenCallback kit::tweening::TweenParamsFields::*M>
void AddCallback(binding::ClassBuilder<TweenParams>& b, const char* name) {
    b.Method(name,
             [](TweenParams& p, std::function<void()> fn) {
                 p.*M = std::move(fn);
                 return Self(p);
             })
        .Method(name,
                [](TweenParams& p, const CallbackObject& cb) {
                    // Copied, not moved: cb is const and keeps its function, so one callback
                    // object can serve several events or several sets.
                    p.*M = cb.fn;
                    return Self(p);
                })
        .Note(name,
              std::string("Sets the ") + name + " callback of the tweens it is applied to; returns itself.",
              P{"fn"});
}

}  // namespace

void RegisterParams(binding::Registry& r) {
    r.Class<CallbackObject>("Tweening.TweenCallback")
        .Summary("The library's callback type: a Lua function the tweens call without arguments.")
        .Factory([](std::function<void()> fn) {
            // CallbackObject is an aggregate, so the braces fill fn directly. An empty function is
            // accepted here because Invoke tests fn before calling it.
            return std::make_shared<CallbackObject>(CallbackObject{std::move(fn)});
        })
        .Method("Invoke", &CallbackObject::Invoke)
        .Note("new", "Wraps a Lua function as a callback.", P{"fn"})
        .Note("Invoke", "Calls the function.");

    auto b = r.Class<TweenParams>("Tweening.TweenParams");
    // Ease, loops, auto kill, update and recyclable each raise a has flag along with their values,
    // which tells a chosen value from an untouched one. Delay and relative have no such flag,
    // hence the exception in the note of new.
    b.Summary("A reusable set of tween settings, given to tweens with SetAs.")
        .Constructor<>()
        .Note("new",
              "An empty set: applied with SetAs it changes nothing but the delay (0) and relative (off).")
        .Method("Clear", [](TweenParams& p) { return p.Clear(), Self(p); })
        .Note("Clear", "Forgets every setting; returns itself.")
        .Method("SetEase",
                [](TweenParams& p, Ease e, std::optional<float> amp, std::optional<float> per) {
                    p.hasEase = true;
                    p.ease = e;
                    // Both numbers are written on each call: after SetEase(e, 3, 1), a plain
                    // SetEase(e) puts the two library defaults back instead of keeping 3 and 1.
                    p.amplitude = amp.value_or(kit::tweening::kDefaultOvershoot);
                    p.period = per.value_or(kit::tweening::kDefaultPeriod);
                    return Self(p);
                })
        .Method("SetEase",
                [](TweenParams& p, std::function<float(float)> curve) {
                    p.hasEase = true;
                    // A curve goes with Ease::Custom, so the two fields change together; amplitude
                    // and period keep what they had.
                    p.ease = Ease::Custom;
                    p.curve = std::move(curve);
                    return Self(p);
                })
        .Note("SetEase", "Sets the ease (or a curve function of t); returns itself.",
              P{"ease", "amplitude", "period"})
        .Method("SetLoops",
                [](TweenParams& p, int n, std::optional<LoopType> type) {
                    p.hasLoops = true;
                    p.loops = n;
                    // When the type is left out it goes back to Restart, even if an earlier call
                    // chose another one. SetLoops on a tween keeps the current type instead.
                    p.loopType = type.value_or(LoopType::Restart);
                    return Self(p);
                })
        .Note("SetLoops", "Sets the loop count (-1: forever) and type; returns itself.",
              P{"count", "loopType"})
        .Method("SetDelay", [](TweenParams& p, float s) { return p.delay = std::max(0.0f, s), Self(p); })
        .Note("SetDelay", "Sets the delay in seconds; returns itself.", P{"seconds"})
        .Method(
            "SetRelative",
            [](TweenParams& p, std::optional<bool> on) { return p.isRelative = on.value_or(true), Self(p); })
        .Note("SetRelative", "Makes end values offsets from the start; returns itself.", P{"on"})
        .Method("SetId", [](TweenParams& p, double id) { return p.id = NumberId(id), Self(p); })
        .Method("SetId", [](TweenParams& p, std::string id) { return p.id = TextId(std::move(id)), Self(p); })
        .Note("SetId", "Sets the id (a number or a text); returns itself.", P{"id"})
        .Method("SetTarget",
                [](TweenParams& p, const engine::Ref<engine::Object>& t) { return p.target = t, Self(p); })
        .Note("SetTarget", "Sets the target engine object; returns itself.", P{"target"})
        .Method("SetAutoKill",
                [](TweenParams& p, std::optional<bool> on) {
                    p.hasAutoKill = true;
                    // SetAutoKill() without an argument means on. The flag above is raised for
                    // false as well, so an explicit off counts as a setting too.
                    p.autoKill = on.value_or(true);
                    return Self(p);
                })
        .Note("SetAutoKill", "Sets whether the tweens are killed on completion; returns itself.", P{"on"})
        .Method("SetUpdate",
                [](TweenParams& p, UpdateType u, std::optional<bool> unscaled) {
                    p.hasUpdate = true;
                    p.updateType = u;
                    // Given the update type alone, this becomes false, which undoes a true from an
                    // earlier call.
                    p.ignoreTimeScale = unscaled.value_or(false);
                    return Self(p);
                })
        .Note("SetUpdate", "Sets the update type and whether time scale is ignored; returns itself.",
              P{"updateType", "ignoreTimeScale"})
        .Method("SetRecyclable",
                [](TweenParams& p, std::optional<bool> on) {
                    p.hasRecyclable = true;
                    p.recyclable = on.value_or(true);
                    return Self(p);
                })
        .Note("SetRecyclable", "Sets whether the tweeners may be reused; returns itself.", P{"on"});
    // The field and the script name are paired by hand here, so a new callback needs its own line.
    // OnPause is offered on the tween itself, not on a set.
    AddCallback<&TweenParams::onStart>(b, "OnStart");
    AddCallback<&TweenParams::onPlay>(b, "OnPlay");
    AddCallback<&TweenParams::onUpdate>(b, "OnUpdate");
    AddCallback<&TweenParams::onStepComplete>(b, "OnStepComplete");
    AddCallback<&TweenParams::onComplete>(b, "OnComplete");
    AddCallback<&TweenParams::onKill>(b, "OnKill");
    AddCallback<&TweenParams::onRewind>(b, "OnRewind");
}

}  // namespace mrv::lua_tweening
