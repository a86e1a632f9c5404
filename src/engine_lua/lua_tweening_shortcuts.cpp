// The tweening shortcuts on engine types (transform:TweenMove(...), image:TweenFade(...), ...) and the
// tween calls every engine object has (KillTweens, CompleteTweens, ...).
#include "binding/binding.h"
#include "engine/assets/material.h"
#include "engine/audio/audio_source.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/transform.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine_lua/lua_tweening_parts.h"
#include "kit/tweening/shortcuts.h"
#include "kit/tweening/tween_manager.h"

namespace mrv::lua_tweening {

namespace {

namespace tw = kit::tweening;
using engine::Color;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;
using P = std::vector<std::string>;
using TweenPtr = std::shared_ptr<tw::Tween>;
// An empty Opt stands for an argument the script left out; the lambdas turn it into a default with
// value_or.
template <class T>
using Opt = std::optional<T>;

// Hands the tween library a handle instead of the plain reference, since the returned tween runs
// on after the script call has ended. T is deduced from the argument, so functions such as ColorTo
// receive a Ref of the same engine type the lambda was given.
template <class T>
engine::Ref<T> R(T& o) {
    // The word template is required because the type of o depends on T; without it the compiler
    // would read the < as less-than.
    return o.template SelfRef<T>();
}

void RegisterTransform(binding::Registry& r) {
    auto b = r.Class<Transform>("Engine.Transform");
    // Two passes register the same six calls, first under Tween and then under TweenLocal: Move,
    // its three single axes, Rotate and Path. The lambdas capture local by value because they run
    // long after the loop variable is gone.
    for (bool local : {false, true}) {
        std::string pre = local ? "TweenLocal" : "Tween";
        b.Method(pre + "Move",
                 [local](Transform& t, Vector3 to, float d, Opt<bool> snap) -> TweenPtr {
                     // Mind the argument order when editing: local comes before snapping here and
                     // in MoveAxis, last in Rotate, and before orient in Path. Two swapped bools
                     // would still compile.
                     return tw::Move(R(t), to, d, local, snap.value_or(false));
                 })
            .Note(pre + "Move",
                  std::string("Returns a tween of the ") + (local ? "local " : "") +
                      "position to the point over duration seconds (whole numbers when snapping).",
                  P{"to", "duration", "snapping"});
        const char* axes[] = {"X", "Y", "Z"};
        for (int axis = 0; axis < 3; ++axis) {
            // In the second pass with axis 1 this gives "TweenLocal" + "Move" + "Y", so
            // TweenLocalMoveY, and the lambda registered under it carries local true and axis 1.
            std::string name = pre + "Move" + axes[axis];
            b.Method(name,
                     [local, axis](Transform& t, float to, float d, Opt<bool> snap) -> TweenPtr {
                         return tw::MoveAxis(R(t), axis, to, d, local, snap.value_or(false));
                     })
                .Note(name,
                      std::string("Returns a tween of the ") + (local ? "local " : "") + "position's " +
                          axes[axis] + " alone.",
                      P{"to", "duration", "snapping"});
        }
        b.Method(pre + "Rotate",
                 [local](Transform& t, Vector3 euler, float d, Opt<tw::RotateMode> mode) -> TweenPtr {
                     return tw::Rotate(R(t), euler, d, mode.value_or(tw::RotateMode::Fast), local);
                 })
            .Note(pre + "Rotate",
                  std::string("Returns a tween of the ") + (local ? "local " : "") +
                      "rotation to the Euler angles in degrees, turning as the rotate mode says.",
                  P{"euler", "duration", "mode"});
        b.Method(pre + "Path",
                 [local](Transform& t, std::vector<Vector3> pts, float d, Opt<tw::PathType> type,
                         Opt<tw::PathMode> mode, Opt<bool> orient) -> TweenPtr {
                     // pts is the lambda's own vector, so it can be moved on without a copy.
                     // Points and a duration alone give a Linear, Full3D path that does not turn
                     // the object.
                     return tw::Path(R(t), std::move(pts), d, type.value_or(tw::PathType::Linear),
                                     mode.value_or(tw::PathMode::Full3D), local, orient.value_or(false));
                 })
            .Note(
                pre + "Path",
                std::string("Returns a tween along the way points (") + (local ? "local" : "world") +
                    ", from the current position) at an even speed; orient turns the object along the path.",
                P{"waypoints", "duration", "pathType", "pathMode", "orient"});
    }
    b.Method("TweenScale",
             [](Transform& t, Vector3 to, float d) -> TweenPtr { return tw::Scale(R(t), to, d); })
        .Method("TweenScale",
                [](Transform& t, float to, float d) -> TweenPtr {
                    // One number is spread over the three axes, so 2 becomes {2, 2, 2}, and then
                    // takes the same library call as the vector form.
                    return tw::Scale(R(t), {to, to, to}, d);
                })
        .Note("TweenScale",
              "Returns a tween of the local scale to the vector (or the same number on each axis).",
              P{"to", "duration"});
    // One body serves both values: the flag picks the name, the wording of the note and, captured
    // by value, what the library moves. The result is TweenPunchPosition, TweenShakePosition,
    // TweenPunchScale and TweenShakeScale.
    for (bool scale : {false, true}) {
        std::string what = scale ? "Scale" : "Position";
        b.Method("TweenPunch" + what,
                 [scale](Transform& t, Vector3 punch, float d, Opt<int> vibrato,
                         Opt<float> elasticity) -> TweenPtr {
                     // Without the last two arguments the punch swings 10 times at elasticity 1,
                     // the top of the 0..1 range given in the note.
                     return tw::Punch(R(t), scale, punch, d, vibrato.value_or(10), elasticity.value_or(1));
                 })
            .Note("TweenPunch" + what,
                  "Returns a tween that swings the local " + std::string(scale ? "scale" : "position") +
                      " out by punch and back vibrato times (the back swings elasticity 0..1 as far).",
                  P{"punch", "duration", "vibrato", "elasticity"});
        // Held in a variable because it is used twice: registered as the vector form, and copied
        // into the number form below, which calls it.
        auto shake = [scale](Transform& t, float d, Vector3 strength, Opt<int> vibrato, Opt<float> randomness,
                             Opt<bool> fadeOut) -> TweenPtr {
            // Scripts give the duration before the strength, while the library takes strength
            // first, so the two change places here. The defaults are 10 shakes, 90 degrees and
            // fading out.
            return tw::Shake(R(t), scale, strength, d, vibrato.value_or(10), randomness.value_or(90),
                             fadeOut.value_or(true));
        };
        b.Method("TweenShake" + what, shake)
            .Method("TweenShake" + what,
                    [shake](Transform& t, float d, Opt<float> s, Opt<int> v, Opt<float> rnd, Opt<bool> f) {
                        // A missing strength counts as 1, so the shake gets {1, 1, 1}; 0.5 gives
                        // {0.5, 0.5, 0.5}. The other options are passed on still unset, which
                        // keeps their defaults in the vector form alone. Strength is optional only
                        // in this form, so it is the one that fits a call with just a duration.
                        float k = s.value_or(1);
                        return shake(t, d, {k, k, k}, v, rnd, f);
                    })
            .Note("TweenShake" + what,
                  "Returns a tween that shakes the local " + std::string(scale ? "scale" : "position") +
                      " vibrato times within strength, each shake turned up to randomness degrees, smaller "
                      "towards the end when fadeOut; it ends where it started.",
                  P{"duration", "strength", "vibrato", "randomness", "fadeOut"});
    }
}

// Works for a T that ColorTo and FadeTo accept without a property name. Material is registered
// separately because its two calls take an extra argument saying which colour property to change.
template <class T>
void AddColor(binding::Registry& r, const char* name) {
    r.Class<T>(name)
        .Method("TweenColor", [](T& o, Color c, float d) -> TweenPtr { return tw::ColorTo(R(o), c, d); })
        .Note("TweenColor", "Returns a tween of the colour to c over duration seconds.", P{"c", "duration"})
        .Method("TweenFade", [](T& o, float a, float d) -> TweenPtr { return tw::FadeTo(R(o), a, d); })
        .Note("TweenFade", "Returns a tween of the colour's alpha alone.", P{"alpha", "duration"});
}

void RegisterValues(binding::Registry& r) {
    AddColor<engine::Graphic>(r, "Engine.Graphic");
    AddColor<engine::SpriteRenderer>(r, "Engine.SpriteRenderer");
    r.Class<engine::Material>("Engine.Material")
        .Method("TweenColor",
                [](engine::Material& m, Color c, float d, const Opt<std::string>& prop) -> TweenPtr {
                    // The property name goes to the library as given and is not checked here.
                    // TweenFade below uses the same default, so a colour and a fade tween without
                    // a name address the same property.
                    return tw::ColorTo(R(m), c, d, prop.value_or("_Color"));
                })
        .Note("TweenColor", "Returns a tween of a colour property (\"_Color\" when not named).",
              P{"c", "duration", "property"})
        .Method("TweenFade",
                [](engine::Material& m, float a, float d, const Opt<std::string>& prop) -> TweenPtr {
                    return tw::FadeTo(R(m), a, d, prop.value_or("_Color"));
                })
        .Note("TweenFade", "Returns a tween of a colour property's alpha alone.",
              P{"alpha", "duration", "property"});
    r.Class<engine::Text>("Engine.Text")
        .Method("TweenText",
                [](engine::Text& t, const std::string& to, float d, Opt<tw::ScrambleMode> mode,
                   const Opt<std::string>& chars) -> TweenPtr {
                    // Without a mode there is no scrambling. The chars argument is handed over for
                    // each mode, not only for Custom.
                    return tw::TextTo(R(t), to, d, mode.value_or(tw::ScrambleMode::None), chars.value_or(""));
                })
        .Note("TweenText",
              "Returns a tween that writes the text one character at a time; the rest shows the old text or "
              "scramble characters of the mode (chars for Custom).",
              P{"to", "duration", "scrambleMode", "chars"});
    r.Class<engine::Camera>("Engine.Camera")
        .Method("TweenOrthoSize",
                [](engine::Camera& c, float s, float d) -> TweenPtr { return tw::OrthoSize(R(c), s, d); })
        .Note("TweenOrthoSize", "Returns a tween of the orthographic size.", P{"to", "duration"});
    r.Class<engine::AudioSource>("Engine.AudioSource")
        .Method("TweenVolume",
                [](engine::AudioSource& a, float v, float d) -> TweenPtr { return tw::Volume(R(a), v, d); })
        .Note("TweenVolume", "Returns a tween of the volume (kept within 0..1).", P{"to", "duration"});
    r.Class<engine::RectTransform>("Engine.RectTransform")
        .Method("TweenAnchorPos",
                [](engine::RectTransform& t, Vector2 to, float d, Opt<bool> snap) -> TweenPtr {
                    // Both coordinates are tweened together; there are no single axis forms here
                    // as there are for TweenMove. Snapping is off unless asked for.
                    return tw::AnchorPos(R(t), to, d, snap.value_or(false));
                })
        .Note("TweenAnchorPos", "Returns a tween of the anchored position.", P{"to", "duration", "snapping"});
}

// The tweens whose target is o.
template <class Op>
int OnTweensOf(engine::Object& o, Op op) {
    // The manager may not exist, in which case there is nothing to act on and the count is 0.
    tw::TweenManager* m = tw::TweenManager::Current();
    if (!m) return 0;
    // The null first argument leaves the search to the target alone. Tweens are matched by the
    // address of o, so two objects with equal contents do not share results.
    auto list = m->Find(nullptr, &o);
    for (auto& t : list) op(*t);
    // Counts the tweens found, not those that op changed: with three tweens of which one is
    // already paused, PauseTweens still returns 3.
    return static_cast<int>(list.size());
}

void RegisterObjectCalls(binding::Registry& r) {
    r.Class<engine::Object>("Engine.Object")
        .Method("KillTweens",
                [](engine::Object& o, Opt<bool> c) {
                    // Capturing c by reference is fine because OnTweensOf runs the lambda before
                    // it returns and does not keep it. Without the argument the tweens are killed
                    // where they stand, not completed.
                    return OnTweensOf(o, [&](tw::Tween& t) { t.Kill(c.value_or(false)); });
                })
        .Note("KillTweens",
              "Kills the object's tweens (completing them first when complete); returns how many.",
              P{"complete"})
        .Method("CompleteTweens",
                [](engine::Object& o) { return OnTweensOf(o, [](tw::Tween& t) { t.Complete(); }); })
        .Note("CompleteTweens", "Completes the object's tweens; returns how many.")
        .Method("PauseTweens",
                [](engine::Object& o) { return OnTweensOf(o, [](tw::Tween& t) { t.Pause(); }); })
        .Note("PauseTweens", "Pauses the object's tweens; returns how many.")
        .Method("PlayTweens", [](engine::Object& o) { return OnTweensOf(o, [](tw::Tween& t) { t.Play(); }); })
        .Note("PlayTweens", "Plays the object's tweens; returns how many.");
}

}  // namespace

void RegisterShortcuts(binding::Registry& r) {
    // The three groups cover different engine classes and pass no state to each other; what they
    // share is the registry.
    RegisterTransform(r);
    RegisterValues(r);
    RegisterObjectCalls(r);
}

}  // namespace mrv::lua_tweening
