// CS.Tweening.*: the tweening library as the scripts see it. The entry points and enumerations are
// here; the tween types, the shortcuts on engine types and the parameter set have files of their own.
#include "binding/binding.h"
#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine_lua/lua_engine_parts.h"
#include "engine_lua/lua_tweening_parts.h"
#include "kit/tweening/shortcuts.h"
#include "kit/tweening/tween_manager.h"

namespace mrv::lua_engine {

namespace {

namespace tw = kit::tweening;
using tw::Ease;
using tw::TweenManager;
using TweenPtr = std::shared_ptr<tw::Tween>;
using P = std::vector<std::string>;

// Writes the script name and the enumerator from one word, so the two can't drift apart:
// MRV_EASE(InSine) becomes { "InSine", Ease::InSine }. It is undefined right after the table to
// keep it out of later code.
#define MRV_EASE(n) \
    { #n, Ease::n }
// Besides the curves, the table names Unset, Zero and Custom, so scripts can compare against these
// values too. An ease added to the library needs a row here before scripts can use it by name.
constexpr binding::EnumName<Ease> kEaseNames[] = {
    MRV_EASE(Unset),      MRV_EASE(Linear),       MRV_EASE(InSine),     MRV_EASE(OutSine),
    MRV_EASE(InOutSine),  MRV_EASE(InQuad),       MRV_EASE(OutQuad),    MRV_EASE(InOutQuad),
    MRV_EASE(InCubic),    MRV_EASE(OutCubic),     MRV_EASE(InOutCubic), MRV_EASE(InQuart),
    MRV_EASE(OutQuart),   MRV_EASE(InOutQuart),   MRV_EASE(InQuint),    MRV_EASE(OutQuint),
    MRV_EASE(InOutQuint), MRV_EASE(InExpo),       MRV_EASE(OutExpo),    MRV_EASE(InOutExpo),
    MRV_EASE(InCirc),     MRV_EASE(OutCirc),      MRV_EASE(InOutCirc),  MRV_EASE(InElastic),
    MRV_EASE(OutElastic), MRV_EASE(InOutElastic), MRV_EASE(InBack),     MRV_EASE(OutBack),
    MRV_EASE(InOutBack),  MRV_EASE(InBounce),     MRV_EASE(OutBounce),  MRV_EASE(InOutBounce),
    MRV_EASE(Flash),      MRV_EASE(InFlash),      MRV_EASE(OutFlash),   MRV_EASE(InOutFlash),
    MRV_EASE(Zero),       MRV_EASE(Custom),
};
#undef MRV_EASE

// These are the values that defaultAutoPlay reads and writes. All is an enumerator of its own in
// this table, not something scripts build by adding the two others.
constexpr binding::EnumName<tw::AutoPlay> kAutoPlay[] = {
    {"None", tw::AutoPlay::None},
    {"AutoPlaySequences", tw::AutoPlay::AutoPlaySequences},
    {"AutoPlayTweeners", tw::AutoPlay::AutoPlayTweeners},
    {"All", tw::AutoPlay::All}};
constexpr binding::EnumName<tw::AxisConstraint> kAxis[] = {{"None", tw::AxisConstraint::None},
                                                           {"X", tw::AxisConstraint::X},
                                                           {"Y", tw::AxisConstraint::Y},
                                                           {"Z", tw::AxisConstraint::Z},
                                                           {"W", tw::AxisConstraint::W}};
// Used by both the third argument of Init and the logBehaviour property.
constexpr binding::EnumName<tw::LogBehaviour> kLog[] = {{"Default", tw::LogBehaviour::Default},
                                                        {"Verbose", tw::LogBehaviour::Verbose},
                                                        {"ErrorsOnly", tw::LogBehaviour::ErrorsOnly}};
constexpr binding::EnumName<tw::LoopType> kLoop[] = {{"Restart", tw::LoopType::Restart},
                                                     {"Yoyo", tw::LoopType::Yoyo},
                                                     {"Incremental", tw::LoopType::Incremental}};
constexpr binding::EnumName<tw::PathMode> kPathMode[] = {{"Ignore", tw::PathMode::Ignore},
                                                         {"Full3D", tw::PathMode::Full3D},
                                                         {"TopDown2D", tw::PathMode::TopDown2D},
                                                         {"Sidescroller2D", tw::PathMode::Sidescroller2D}};
constexpr binding::EnumName<tw::PathType> kPathType[] = {{"Linear", tw::PathType::Linear},
                                                         {"CatmullRom", tw::PathType::CatmullRom}};
constexpr binding::EnumName<tw::RotateMode> kRotate[] = {{"Fast", tw::RotateMode::Fast},
                                                         {"FastBeyond360", tw::RotateMode::FastBeyond360},
                                                         {"WorldAxisAdd", tw::RotateMode::WorldAxisAdd},
                                                         {"LocalAxisAdd", tw::RotateMode::LocalAxisAdd}};
constexpr binding::EnumName<tw::ScrambleMode> kScramble[] = {
    {"None", tw::ScrambleMode::None},           {"All", tw::ScrambleMode::All},
    {"Uppercase", tw::ScrambleMode::Uppercase}, {"Lowercase", tw::ScrambleMode::Lowercase},
    {"Numerals", tw::ScrambleMode::Numerals},   {"Custom", tw::ScrambleMode::Custom}};
constexpr binding::EnumName<tw::TweenType> kType[] = {{"Tweener", tw::TweenType::Tweener},
                                                      {"Sequence", tw::TweenType::Sequence},
                                                      {"Callback", tw::TweenType::Callback}};
// Manual is the type that ManualUpdate passes to the manager; a tween given it moves when a script
// makes that call.
constexpr binding::EnumName<tw::UpdateType> kUpdate[] = {{"Normal", tw::UpdateType::Normal},
                                                         {"Late", tw::UpdateType::Late},
                                                         {"Fixed", tw::UpdateType::Fixed},
                                                         {"Manual", tw::UpdateType::Manual}};

// An empty tag type. The registry's Class needs a C++ type to hang members on, and since
// everything on Tweens is static and no constructor is registered, it carries no data.
struct TweensStatics {};

// Looks up the current manager at each call instead of caching it, so a change of world is picked
// up and no stale pointer is kept. Without a manager it throws ArgumentError, which gives the
// script a message in place of a null dereference. Callers should use the reference within the
// call and not store it.
TweenManager& M() {
    TweenManager* m = TweenManager::Current();
    if (!m) throw binding::ArgumentError("no world: tweens need a running scene");
    return *m;
}

// Applies `op` to the tweens of a target or an id; returns how many there were.
template <class Op>
int ForTarget(const engine::Ref<engine::Object>& target, Op op) {
    // This check must come before the search. KillAll passes two null pointers to Find to get
    // every tween, so a null target let through here would make Kill(nil) act on all tweens
    // instead of none. It also returns 0 without needing a world.
    if (!target) return 0;
    auto list = M().Find(nullptr, target.get());
    for (auto& t : list) op(*t);
    return static_cast<int>(list.size());
}
// The counterpart of ForTarget for ids: the id goes in by pointer and the target stays null. There
// is no early return, so it throws through M() when no scene is running.
template <class Op>
int ForId(const tw::TweenId& id, Op op) {
    // The matches are gathered first and op runs on them afterwards. The count returned is that of
    // the tweens found, whether or not op changed them, so pausing three tweens of which one was
    // already paused gives 3.
    auto list = M().Find(&id, nullptr);
    for (auto& t : list) op(*t);
    return static_cast<int>(list.size());
}

// Kill, Pause, Play, Complete, Restart and Rewind by target, number id or text id.
template <class Op>
void AddByTargetOrId(binding::ClassBuilder<TweensStatics>& b, const char* name, Op op, const char* what) {
    // Registers three overloads under one name, told apart by the type of the first argument. Each
    // one captures op by value because the registered function outlives this call; the inner
    // lambdas may capture by reference because ForTarget and ForId run them before returning. The
    // optional second argument becomes false when left out.
    b.Static(name,
             [op](const engine::Ref<engine::Object>& t, std::optional<bool> c) {
                 return ForTarget(t, [&](tw::Tween& x) { op(x, c.value_or(false)); });
             })
        .Static(name,
                [op](double id, std::optional<bool> c) {
                    // The id arrives as a double, the usual form of a Lua number, and NumberId
                    // turns it into the library's TweenId before the search.
                    return ForId(mrv::lua_tweening::NumberId(id),
                                 [&](tw::Tween& x) { op(x, c.value_or(false)); });
                })
        .Static(name,
                [op](std::string id, std::optional<bool> c) {
                    // The string is the lambda's own copy, so it can be moved into the id.
                    return ForId(mrv::lua_tweening::TextId(std::move(id)),
                                 [&](tw::Tween& x) { op(x, c.value_or(false)); });
                })
        .Note(name, std::string(what) + " every tween of the target or id; returns how many there were.",
              P{"targetOrId"});
}

// Declared without a body on purpose of type control: only the specialisations below exist, so
// packing an unsupported type fails at link time instead of giving wrong slots.
template <class V>
tw::Tweener::Values Pack(V v);
// Values has four slots whatever the kind, and unused ones are zero: 2.5 becomes {2.5, 0, 0, 0}.
template <>
tw::Tweener::Values Pack(float v) {
    return {v, 0, 0, 0};
}
template <>
tw::Tweener::Values Pack(engine::Vector2 v) {
    return {v.x, v.y, 0, 0};
}
template <>
tw::Tweener::Values Pack(engine::Vector3 v) {
    return {v.x, v.y, v.z, 0};
}
// A colour fills all four slots in the order r, g, b, a, which Unpack relies on when it rebuilds
// it.
template <>
tw::Tweener::Values Pack(engine::Color v) {
    return {v.r, v.g, v.b, v.a};
}
// The reverse of Pack, reading back only the slots that the type filled: {3, 4, 0, 0} gives
// Vector2(3, 4). The last branch takes whatever type is left, which is Color among those used
// here, so a new kind needs a branch of its own as well as a Pack specialisation.
template <class V>
V Unpack(const tw::Tweener::Values& a) {
    // The choice has to be made at compile time: with a plain if, each return would have to
    // compile for each V, and a[0] alone is not a colour or vector value.
    if constexpr (std::is_same_v<V, float>)
        return a[0];
    else if constexpr (std::is_same_v<V, engine::Vector2>)
        return V(a[0], a[1]);
    else if constexpr (std::is_same_v<V, engine::Vector3>)
        return V(a[0], a[1], a[2]);
    else
        return V(a[0], a[1], a[2], a[3]);
}

// Tweens.To(getter, setter, endValue, duration) for one value kind.
template <class V, int Dims>
void AddTo(binding::ClassBuilder<TweensStatics>& b) {
    // Dims tells the library how many slots matter and must match what Pack fills for V: 1 for
    // float, 2 and 3 for the vectors, 4 for Color. The compiler does not check that the two agree.
    b.Static("To", [](std::function<V()> get, std::function<void(V)> set, V end, float duration) -> TweenPtr {
        // The result is dropped; the call is there for its exception, so a script without a
        // running scene gets the error before a tween is made.
        M();
        // Values pass from the script's getter through Pack into the tween, and from the tween
        // through Unpack to the script's setter. Both functions are captured by value because the
        // tween uses them after this call has returned.
        return tw::To(
            Dims, [get] { return Pack<V>(get()); },
            [set](const tw::Tweener::Values& v) { set(Unpack<V>(v)); }, Pack<V>(end), duration);
    });
}

}  // namespace

// Registers the enumerations, calls the three functions that add the tween types, the parameters
// and the shortcuts, then builds the static Tweens class in several steps. Most of its members go
// through M(), so registration itself needs no world but calling them does.
void RegisterTweening(binding::Registry& r) {
    r.Enum<Ease>("Tweening.Ease", kEaseNames);
    r.Enum<tw::AutoPlay>("Tweening.AutoPlay", kAutoPlay);
    r.Enum<tw::AxisConstraint>("Tweening.AxisConstraint", kAxis);
    r.Enum<tw::LogBehaviour>("Tweening.LogBehaviour", kLog);
    r.Enum<tw::LoopType>("Tweening.LoopType", kLoop);
    r.Enum<tw::PathMode>("Tweening.PathMode", kPathMode);
    r.Enum<tw::PathType>("Tweening.PathType", kPathType);
    r.Enum<tw::RotateMode>("Tweening.RotateMode", kRotate);
    r.Enum<tw::ScrambleMode>("Tweening.ScrambleMode", kScramble);
    r.Enum<tw::TweenType>("Tweening.TweenType", kType);
    r.Enum<tw::UpdateType>("Tweening.UpdateType", kUpdate);
    lua_tweening::RegisterTweens(r);
    lua_tweening::RegisterParams(r);
    lua_tweening::RegisterShortcuts(r);

    // The builder is kept in a local instead of one long chain because AddTo, AddByTargetOrId and
    // prop each add members to the same class.
    auto b = r.Class<TweensStatics>("Tweening.Tweens");
    b.Summary("The tweening library's entry points: making, finding and driving tweens, and the defaults.");
    // Four overloads of To, one for each value kind, share the single Note that follows.
    AddTo<float, 1>(b);
    AddTo<engine::Vector2, 2>(b);
    AddTo<engine::Vector3, 3>(b);
    AddTo<engine::Color, 4>(b);
    b.Note("To",
           "Returns a tween of the value read by getter and written by setter (a number, 2- or 3-vector or "
           "colour) to endValue over duration seconds.",
           P{"getter", "setter", "endValue", "duration"})
        .Static(
            "Value",
            [](float from, float to, float duration, const std::function<void(float)>& onValue) -> TweenPtr {
                // Checks for a world first, as To does.
                M();
                // The tweened number has no owner on the script side, so it lives in a shared
                // float that the getter and setter both hold, and it lasts as long as they do.
                // With Value(0, 10, 2, f), the getter first reads 0; when the tween writes 5, the
                // setter stores 5 and calls f(5), and the getter then reads 5.
                auto v = std::make_shared<float>(from);
                return tw::To(
                    1,
                    [v] {
                        return tw::Tweener::Values{*v, 0, 0, 0};
                    },
                    [v, onValue](const tw::Tweener::Values& x) {
                        *v = x[0];
                        // Calling an empty std::function throws, so the callback is tested first;
                        // without one the number still moves. It has already been stored at this
                        // point, so the getter gives the new value even during the callback.
                        if (onValue) onValue(x[0]);
                    },
                    {to, 0, 0, 0}, duration);
            })
        .Note("Value",
              "Returns a tween of a number of its own from from to to, calling onValue(value) each step.",
              P{"from", "to", "duration", "onValue"})
        .Static("After",
                [](float seconds, std::function<void()> fn) -> TweenPtr {
                    // The same check for a world; fn is then moved into the tween, which keeps it
                    // until the delay is over.
                    M();
                    return tw::After(seconds, std::move(fn));
                })
        .Note("After", "Returns an empty tween that calls fn after seconds of game time.", P{"seconds", "fn"})
        .Static("Sequence", [] { return M().NewSequence(); })
        .Note("Sequence", "Returns a new empty sequence.")
        .Static(
            "Init",
            [](std::optional<bool> recycle, std::optional<bool> safe, std::optional<tw::LogBehaviour> log) {
                // An argument left out is replaced by the manager's current setting, so Init(nil,
                // true) turns safe mode on and passes the other two back as they were. The manager
                // is fetched once for all three.
                TweenManager& m = M();
                m.Init(recycle.value_or(m.defaultRecyclable), safe.value_or(m.safeMode),
                       log.value_or(m.logBehaviour));
            })
        .Note("Init", "Sets whether new tweeners are recyclable, the safe mode and the log behaviour.",
              P{"recycleAllByDefault", "useSafeMode", "logBehaviour"})
        .Static("SetTweensCapacity",
                [](int tweeners, int sequences) { M().SetCapacity(tweeners, sequences); })
        .Note("SetTweensCapacity", "Reserves room for this many tweeners and sequences (more still fit).",
              P{"tweeners", "sequences"})
        .Static("KillAll",
                [](std::optional<bool> complete) {
                    // Two null pointers mean no filter, so Find returns every tween. The list is
                    // taken before the first Kill, and its size is the number found.
                    auto list = M().Find(nullptr, nullptr);
                    for (auto& t : list) t->Kill(complete.value_or(false));
                    return static_cast<int>(list.size());
                })
        .Note("KillAll", "Kills every tween (completing them first when complete); returns how many.",
              P{"complete"})
        .Static("PauseAll",
                [] {
                    // Tweens that were already paused are in the list too, so the result is how
                    // many exist and not how many changed state.
                    auto list = M().Find(nullptr, nullptr);
                    for (auto& t : list) t->Pause();
                    return static_cast<int>(list.size());
                })
        .Note("PauseAll", "Pauses every tween; returns how many there were.")
        .Static("PlayAll",
                [] {
                    auto list = M().Find(nullptr, nullptr);
                    for (auto& t : list) t->Play();
                    return static_cast<int>(list.size());
                })
        .Note("PlayAll", "Plays every tween; returns how many there were.")
        .Static("TotalPlayingTweens", [] { return M().TotalPlayingTweens(); })
        .Note("TotalPlayingTweens", "Returns how many tweens are playing.")
        .Static("TotalActiveTweens", [] { return M().TotalActiveTweens(); })
        .Note("TotalActiveTweens", "Returns how many tweens are alive (playing or paused).")
        .Static("IsTweening",
                [](const engine::Ref<engine::Object>& t) {
                    // ForTarget's own result can't be used because it also counts paused tweens.
                    // The lambda counts the playing ones: with three tweens of which one is
                    // playing, n is 1 and the answer is true. An empty target leaves n at 0 and
                    // gives false.
                    int n = 0;
                    ForTarget(t, [&](tw::Tween& x) { n += x.IsPlaying() ? 1 : 0; });
                    return n > 0;
                })
        .Note("IsTweening", "Returns whether a tween of the target is playing.", P{"target"})
        .Static("ManualUpdate",
                [](float dt, float unscaledDt) { M().Update(tw::UpdateType::Manual, dt, unscaledDt); })
        .Note("ManualUpdate",
              "Moves every tween of the Manual update type by dt (unscaledDt for those on "
              "unscaled time).",
              P{"dt", "unscaledDt"})
        .Static("EaseValue",
                [](Ease e, float t, std::optional<float> amplitude, std::optional<float> period) {
                    // Plain calculation that doesn't go through M(), so scripts can use it without
                    // a running scene. Missing amplitude and period take the library's default
                    // constants.
                    return tw::Evaluate(e, t, amplitude.value_or(tw::kDefaultOvershoot),
                                        period.value_or(tw::kDefaultPeriod));
                })
        .Note("EaseValue",
              "Returns the eased fraction of the ease at t in 0..1 (amplitude: overshoot, elastic amplitude "
              "or blink count; period: elastic period or blink damping).",
              P{"ease", "t", "amplitude", "period"});
    // Kill is the one operation of the six that uses the second argument: Kill(target, true)
    // completes each tween first, and Kill(target) just ends it.
    AddByTargetOrId(
        b, "Kill", [](tw::Tween& t, bool c) { t.Kill(c); }, "Kills (completing first when complete)");
    // The flag is accepted because all six share one helper, but it is ignored here and in the
    // four that follow, so Pause(id, true) equals Pause(id).
    AddByTargetOrId(
        b, "Pause", [](tw::Tween& t, bool) { t.Pause(); }, "Pauses");
    AddByTargetOrId(
        b, "Play", [](tw::Tween& t, bool) { t.Play(); }, "Plays");
    AddByTargetOrId(
        b, "Complete", [](tw::Tween& t, bool) { t.Complete(); }, "Completes");
    AddByTargetOrId(
        b, "Restart", [](tw::Tween& t, bool) { t.Restart(); }, "Restarts");
    AddByTargetOrId(
        b, "Rewind", [](tw::Tween& t, bool) { t.Rewind(); }, "Rewinds");

    // The defaults new tweens take and the library's switches.
    auto prop = [&b](const char* name, auto get, auto set, const char* note) {
        // Adds a static property and its Note under the same name, so the two can't disagree.
        // Capturing b by reference is fine because the helper is used only inside this function.
        b.StaticProperty(name, get, set).Note(name, note);
    };
    // The settings are fields of the current manager, not globals. Reading or writing one without
    // a running scene therefore throws from M(), and a value belongs to the manager it was set on.
    prop(
        "defaultEaseType", [] { return M().defaultEase; }, [](Ease e) { M().defaultEase = e; },
        "The ease of new tweeners.");
    prop(
        "defaultAutoPlay", [] { return M().defaultAutoPlay; },
        [](tw::AutoPlay a) { M().defaultAutoPlay = a; }, "Which new tweens start playing by themselves.");
    prop(
        "defaultAutoKill", [] { return M().defaultAutoKill; }, [](bool on) { M().defaultAutoKill = on; },
        "Whether new tweens are killed when they complete.");
    prop(
        "defaultLoopType", [] { return M().defaultLoopType; },
        [](tw::LoopType l) { M().defaultLoopType = l; }, "The loop type of new tweens.");
    prop(
        "defaultRecyclable", [] { return M().defaultRecyclable; },
        [](bool on) { M().defaultRecyclable = on; }, "Whether new tweeners are recyclable.");
    prop(
        "defaultUpdateType", [] { return M().defaultUpdateType; },
        [](tw::UpdateType u) { M().defaultUpdateType = u; }, "The update type of new tweens.");
    prop(
        "defaultTimeScaleIndependent", [] { return M().defaultTimeScaleIndependent; },
        [](bool on) { M().defaultTimeScaleIndependent = on; }, "Whether new tweens run on unscaled time.");
    prop(
        "logBehaviour", [] { return M().logBehaviour; }, [](tw::LogBehaviour l) { M().logBehaviour = l; },
        "What the library logs: Default (warnings and errors), Verbose (also information) or ErrorsOnly.");
    // The script name differs from the field: this is safeMode, the same setting Init falls back
    // on when its second argument is missing.
    prop(
        "useSafeMode", [] { return M().safeMode; }, [](bool on) { M().safeMode = on; },
        "Tweens of destroyed targets always end quietly; off, each such end is also logged.");
    // Negative factors are raised to 0, so -1 is stored as 0 while 0.5 stays 0.5. The order of the
    // arguments matters for NaN: std::max returns its first argument when the comparison is false,
    // so NaN also ends as 0.
    prop(
        "timeScale", [] { return M().timeScale; }, [](float s) { M().timeScale = std::max(0.0f, s); },
        "The speed factor of every tween.");
}

}  // namespace mrv::lua_engine
