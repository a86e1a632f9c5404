// CS.Engine input, skeletal animation, animator parameters and UI pointer events: what the motion
// components and the joystick read, and how tests and scripts drive them.
#include <optional>

#include "binding/binding.h"
#include "engine/animation/animator.h"
#include "engine/render/camera.h"
#include "engine/ui/event_data.h"
#include "engine/ui/execute_events.h"
#include "engine_lua/lua_engine_parts.h"
#include "kit/input_reader/input.h"
#include "kit/skeleton/skeleton_animation.h"

namespace mrv::lua_engine {

namespace {
using P = std::vector<std::string>;
using engine::GameObject;
using engine::PointerEventData;
using engine::Ref;

// Registers the input reader, the skeletal animation component, the animator's parameters and the
// pointer events with the script binding. Input entries forward to the static functions of one
// shared reader, while the animation entries work on component instances. For pointer events a
// script builds an event object and passes it to ExecuteEvents with a handler name; Deliver turns
// that name into a handler interface and Send calls it on the object, or on the nearest object
// upwards that handles it. The handler name table feeds the script constants, their notes and the
// error text, so it must agree with the comparisons in Deliver. RegisterInputAndEvents runs all
// the registrations.
constexpr binding::EnumName<engine::InputButton> kButtonNames[] = {{"Left", engine::InputButton::Left},
                                                                   {"Right", engine::InputButton::Right},
                                                                   {"Middle", engine::InputButton::Middle}};

// The registry takes a C++ type for each script class. Input and ExecuteEvents offer just static
// entries here, so these two empty types stand in as distinct keys; neither carries data, and no
// script constructor is registered for them.
struct InputStatics {};
struct ExecuteEventsStatics {};

// The handler kinds by the names the scripts pass (ExecuteEvents.pointerDownHandler and so on).
constexpr const char* kHandlers[] = {
    "pointerEnterHandler", "pointerExitHandler",    "pointerDownHandler",
    "pointerUpHandler",    "pointerClickHandler",   "initializePotentialDrag",
    "beginDragHandler",    "dragHandler",           "endDragHandler",
    "dropHandler",         "scrollHandler",         "selectHandler",
    "deselectHandler",     "updateSelectedHandler", "submitHandler",
    "cancelHandler"};

// The object that handled the event (with hierarchy, the nearest handler upwards); null when none did.
template <class H, class F>
Ref<GameObject> Send(const Ref<GameObject>& go, bool hierarchy, F f) {
    // The object returned may be a parent of go, since the engine looks upwards for a handler.
    // Callers that need to know who took the event must use this result and not assume it is go.
    if (hierarchy) return engine::ExecuteEvents::ExecuteHierarchy<H>(go, f);
    // Execute answers with a flag, not an object, so the flag is turned into a reference: go
    // itself when it handled the event, a null reference otherwise. Both branches of Send then
    // mean the same thing to Deliver: who handled it.
    return engine::ExecuteEvents::Execute<H>(go, f) ? go : Ref<GameObject>();
}

// Picks the handler interface for a name. The interface is a template argument, fixed at compile
// time, so a name known at run time needs one comparison per kind. Matching is exact and
// case-sensitive. The lambdas hold e by reference: each handler called gets the same event object,
// so what one changes in it the next one sees. A new kind needs both a branch here and a row in
// kHandlers; with the row missing, scripts get no constant for it, and with the branch missing,
// the listed name still throws.
Ref<GameObject> Deliver(const Ref<GameObject>& go, PointerEventData& e, const std::string& handler,
                        bool hierarchy) {
    using namespace engine;
    // For a button object and the name "pointerEnterHandler", Send is instantiated with
    // IPointerEnterHandler and the lambda calls OnPointerEnter on what the engine finds. The
    // branches below follow the same pattern, and the first match returns, so their order has no
    // effect on the result.
    if (handler == "pointerEnterHandler")
        return Send<IPointerEnterHandler>(go, hierarchy, [&](auto& h) { h.OnPointerEnter(e); });
    if (handler == "pointerExitHandler")
        return Send<IPointerExitHandler>(go, hierarchy, [&](auto& h) { h.OnPointerExit(e); });
    if (handler == "pointerDownHandler")
        return Send<IPointerDownHandler>(go, hierarchy, [&](auto& h) { h.OnPointerDown(e); });
    if (handler == "pointerUpHandler")
        return Send<IPointerUpHandler>(go, hierarchy, [&](auto& h) { h.OnPointerUp(e); });
    if (handler == "pointerClickHandler")
        return Send<IPointerClickHandler>(go, hierarchy, [&](auto& h) { h.OnPointerClick(e); });
    // This is the one name in the table without the "Handler" suffix. Scripts must pass it exactly
    // so; "initializePotentialDragHandler" falls through to the error below.
    if (handler == "initializePotentialDrag")
        return Send<IInitializePotentialDragHandler>(go, hierarchy,
                                                     [&](auto& h) { h.OnInitializePotentialDrag(e); });
    if (handler == "beginDragHandler")
        return Send<IBeginDragHandler>(go, hierarchy, [&](auto& h) { h.OnBeginDrag(e); });
    if (handler == "dragHandler") return Send<IDragHandler>(go, hierarchy, [&](auto& h) { h.OnDrag(e); });
    if (handler == "endDragHandler")
        return Send<IEndDragHandler>(go, hierarchy, [&](auto& h) { h.OnEndDrag(e); });
    if (handler == "dropHandler") return Send<IDropHandler>(go, hierarchy, [&](auto& h) { h.OnDrop(e); });
    if (handler == "scrollHandler")
        return Send<IScrollHandler>(go, hierarchy, [&](auto& h) { h.OnScroll(e); });
    // The selection, submit and cancel kinds from here on get the same PointerEventData as the
    // pointer kinds, because Deliver has no other event to give. A handler for them should not
    // count on the position or button fields meaning anything beyond what the script put there.
    if (handler == "selectHandler")
        return Send<ISelectHandler>(go, hierarchy, [&](auto& h) { h.OnSelect(e); });
    if (handler == "deselectHandler")
        return Send<IDeselectHandler>(go, hierarchy, [&](auto& h) { h.OnDeselect(e); });
    if (handler == "updateSelectedHandler")
        return Send<IUpdateSelectedHandler>(go, hierarchy, [&](auto& h) { h.OnUpdateSelected(e); });
    if (handler == "submitHandler")
        return Send<ISubmitHandler>(go, hierarchy, [&](auto& h) { h.OnSubmit(e); });
    if (handler == "cancelHandler")
        return Send<ICancelHandler>(go, hierarchy, [&](auto& h) { h.OnCancel(e); });
    // Reached when no name matched, the empty string included. The list of names is built here and
    // not ahead of time, so a successful delivery pays nothing for it.
    std::string known;
    // The separator depends on whether anything has been added yet: the first name goes in bare,
    // and each later one is preceded by a comma and a space, which gives "pointerEnterHandler,
    // pointerExitHandler, ..." with no stray comma at either end.
    for (const char* k : kHandlers) known += std::string(known.empty() ? "" : ", ") + k;
    // Throwing keeps a misspelt name apart from an event that nobody handled, which comes back as
    // a null reference. The target has not been looked at by this point, so a wrong name raises
    // the error even when the target is null.
    throw binding::ArgumentError("unknown event handler '" + handler + "' (expected one of " + known + ")");
}

// Exposes the reader's static functions, so scripts and the engine components that read kit::Input
// see the same state. What a script sets therefore stays in place for whoever reads next: an axis
// left at 1 by one test is still 1 in the following one until SetAxis or ResetAll changes it.
void RegisterInput(binding::Registry& r) {
    using engine::Vector3;
    using kit::Input;
    // Text arguments go through lambdas that state the script's signature, while the mouse
    // functions and ResetAll are bound directly. mousePosition is given a getter and a setter, so
    // a script can assign it like a field. Buttons and mouse buttons have an up query, but keys
    // have just GetKey and GetKeyDown, so a script notices a released key by GetKey turning false.
    // The names in each P list are the argument names shown for a member, and must stay in the
    // order of its parameters.
    r.Class<InputStatics>("Engine.Input")
        .Summary(
            "The keyboard, gamepad and mouse reader. Tests and scripts drive it: SetAxis, PressButton "
            "(down in this frame and the next physics step), HoldButton/ReleaseButton, SetKey, "
            "SetMouseButton, mousePosition.")
        .Static("GetAxis", [](const std::string& n) { return Input::GetAxis(n); })
        .Static("GetAxisRaw", [](const std::string& n) { return Input::GetAxisRaw(n); })
        .Static("SetAxis", [](const std::string& n, float v) { Input::SetAxis(n, v); })
        .Static("PressButton", [](const std::string& n) { Input::PressButton(n); })
        .Static("HoldButton", [](const std::string& n) { Input::HoldButton(n); })
        .Static("ReleaseButton", [](const std::string& n) { Input::ReleaseButton(n); })
        .Static("GetButtonDown", [](const std::string& n) { return Input::GetButtonDown(n); })
        .Static("GetButton", [](const std::string& n) { return Input::GetButton(n); })
        .Static("GetButtonUp", [](const std::string& n) { return Input::GetButtonUp(n); })
        .Static("SetKey", [](const std::string& k, bool held) { Input::SetKey(k, held); })
        .Static("GetKey", [](const std::string& k) { return Input::GetKey(k); })
        .Static("GetKeyDown", [](const std::string& k) { return Input::GetKeyDown(k); })
        .Static("SetMouseButton", &Input::SetMouseButton)
        .Static("GetMouseButton", &Input::GetMouseButton)
        .Static("GetMouseButtonDown", &Input::GetMouseButtonDown)
        .Static("GetMouseButtonUp", &Input::GetMouseButtonUp)
        .StaticProperty("mousePosition", &Input::mousePosition, &Input::SetMousePosition)
        .Static("ResetAll", &Input::ResetAll)
        .Note("GetAxis", "The axis value in -1..1 as last set; 0 for an axis never set.", P{"axisName"})
        .Note("GetAxisRaw", "The same value as GetAxis: the reader does no smoothing.", P{"axisName"})
        .Note("SetAxis", "Sets an axis, clamped to -1..1 (NaN gives 0); it holds until set again.",
              P{"axisName", "value"})
        .Note("PressButton",
              "A press and release at once: down (and up) in the next frame, and down in the first physics "
              "step after the call; not held afterwards.",
              P{"buttonName"})
        .Note("HoldButton",
              "Holds the button until ReleaseButton; when it was not held it is down in the next frame and "
              "the next physics step, like a press.",
              P{"buttonName"})
        .Note("ReleaseButton", "Lets a held button go: up in the next frame; nothing for a button not held.",
              P{"buttonName"})
        .Note("GetButtonDown",
              "Whether the button went down: in a physics step, true during the first step after the press "
              "(for every caller in that step); elsewhere, true during the frame after the press.",
              P{"buttonName"})
        .Note("GetButton",
              "Whether the button is held (from the HoldButton call on), or down in this frame or step.",
              P{"buttonName"})
        .Note("GetButtonUp", "Whether the button was let go in this frame (a PressButton counts).",
              P{"buttonName"})
        .Note("SetKey",
              "Holds (true) or releases (false) a key by name (\"W\", \"LeftShift\"), as buttons are.",
              P{"key", "held"})
        .Note("GetKey", "Whether the key is held, or down in this frame or step.", P{"key"})
        .Note("GetKeyDown", "Whether the key went down, by the GetButtonDown rules.", P{"key"})
        .Note("SetMouseButton", "Holds or releases mouse button 0 (left), 1 (right) or 2 (middle).",
              P{"button", "held"})
        .Note("GetMouseButton", "Whether the mouse button is held, or down in this frame or step.",
              P{"button"})
        .Note("GetMouseButtonDown", "Whether the mouse button went down, by the GetButtonDown rules.",
              P{"button"})
        .Note("GetMouseButtonUp", "Whether the mouse button was let go in this frame.", P{"button"})
        .Note("mousePosition",
              "The mouse position in screen pixels (z is 0), as the desktop window or a script last set it.")
        .Note("ResetAll",
              "Forgets every axis, button, key and mouse button and puts the mouse at the origin.")
        .Example(R"(local In = CS.Engine.Input
In.SetAxis("Horizontal", 3)
assert(In.GetAxis("Horizontal") == 1 and In.GetAxisRaw("Vertical") == 0)  -- clamped; never set
In.HoldButton("Jump")
assert(In.GetButton("Jump") and not In.GetButtonDown("Jump"))  -- held at once, down in the next frame
In.mousePosition = CS.Engine.Vector3(40, 30, 0)
assert(In.mousePosition.x == 40)
In.ResetAll()
assert(In.GetAxis("Horizontal") == 0))");
}

// Registers two separate components. SkeletalAnimation plays named animations on numbered tracks,
// and Animator is a store of named parameters. The track queries all ask GetCurrent for the
// track's entry, allow for null when the track is empty, and hand the script a plain value, so no
// pointer to an entry ever leaves this function.
void RegisterAnimation(binding::Registry& r) {
    using kit::SkeletonAnimation;
    // Each track holds its own animation, and clearing one leaves the others alone. In the
    // example, "run" on track 0 and "blink" on track 1 bring startCount to 2; ClearTrack(1)
    // empties track 1 but the count stays at 2, because it records starts and not what is playing.
    // The SetAnimation lambda returns nothing, so scripts must query the track afterwards to see
    // what it plays.
    r.Class<SkeletonAnimation>("Engine.SkeletalAnimation")
        .Base<engine::Behaviour>()
        .Creatable()
        .Summary("The skeletal animation runtime's component (headless): named animations on tracks.")
        .Field("timeScale", &SkeletonAnimation::timeScale)
        .Method("SetAnimation", [](SkeletonAnimation& s, int track, const std::string& name,
                                   bool loop) { s.SetAnimation(track, name, loop); })
        .Property("AnimationName", &SkeletonAnimation::AnimationName)
        .Method("GetCurrentName",
                [](const SkeletonAnimation& s, int track) -> std::optional<std::string> {
                    // The entry is null for a track that plays nothing, such as track 2 in the
                    // example, so it has to be tested before its name is read.
                    const kit::TrackEntry* e = s.GetCurrent(track);
                    // An empty optional reaches the script as nil. AnimationName reports an idle
                    // track 0 as an empty string instead, which counts as true in Lua, so the two
                    // need different tests.
                    if (!e) return std::nullopt;
                    // The optional holds a string of its own, so the name a script has stored
                    // stays valid after the track is cleared or starts something else.
                    return e->animation;
                })
        .Method("IsLooping",
                [](const SkeletonAnimation& s, int track) {
                    // As in GetCurrentName, an empty track gives a null entry here.
                    const kit::TrackEntry* e = s.GetCurrent(track);
                    // The && stops at a null entry before loop is read. A false result therefore
                    // has two meanings, a one-shot animation or an empty track; GetCurrentName
                    // tells them apart.
                    return e && e->loop;
                })
        .Method("TrackTime",
                [](const SkeletonAnimation& s, int track) {
                    // The entry is looked up again on each call and not kept, so a script that
                    // asks every frame reads the animation that is on the track at that moment.
                    const kit::TrackEntry* e = s.GetCurrent(track);
                    // Zero also has two meanings: an empty track, or an animation that started
                    // just now, as with "run" in the example before any frame has passed. Check
                    // GetCurrentName first when the difference matters.
                    return e ? e->trackTime : 0.0f;
                })
        .Method("ClearTrack", &SkeletonAnimation::ClearTrack)
        .Property("startCount", &SkeletonAnimation::startCount)
        .Method("SetAnimationDuration", &SkeletonAnimation::SetAnimationDuration)
        .Note("timeScale", "Multiplies the game clock for every track (1 is normal speed, 0 holds).")
        .Note("SetAnimation",
              "Starts the named animation on the track (0..63) from its beginning, also when it was already "
              "playing; an out-of-range track logs an error and plays nothing.",
              P{"trackIndex", "animationName", "loop"})
        .Note("AnimationName", "The animation on track 0; \"\" when it plays nothing.")
        .Note("GetCurrentName", "The animation on the track.", P{"trackIndex"}, "the name, nil when none.")
        .Note("IsLooping", "Whether the track's animation loops; false when the track plays nothing.",
              P{"trackIndex"})
        .Note("TrackTime",
              "Seconds (scaled by timeScale) since the track's animation started; it keeps counting past "
              "the end of a non-looping one, which holds its last pose. 0 for an empty track.",
              P{"trackIndex"})
        .Note("ClearTrack", "Stops the track; it plays nothing afterwards.", P{"trackIndex"})
        .Note("startCount", "How many times SetAnimation started an animation, on all tracks.")
        .Note("SetAnimationDuration",
              "Gives the named animation its length in seconds (ignored unless positive and finite); an "
              "animation without one lasts one second.",
              P{"animationName", "seconds"})
        .Example(R"(local go = CS.Engine.GameObject("hero")
local anim = go:AddComponent(CS.Engine.SkeletalAnimation)
anim:SetAnimationDuration("run", 0.5)
anim:SetAnimation(0, "run", true)
anim:SetAnimation(1, "blink", false)
assert(anim.AnimationName == "run" and anim:IsLooping(0) and not anim:IsLooping(1))
assert(anim:GetCurrentName(1) == "blink" and anim:GetCurrentName(2) == nil)
anim:ClearTrack(1)
assert(anim:GetCurrentName(1) == nil and anim.startCount == 2 and anim:TrackTime(0) == 0))");

    using engine::Animator;
    // The four kinds of parameter are stored by name and counted together. In the example
    // velocityX, grounded and hit make parameterCount 3; ResetTrigger("hit") clears the value but
    // leaves the name counted, and GetInteger("never") returns 0 without adding a fourth. GetBool
    // is the way to read a trigger, as there is no GetTrigger here. A trigger is not used up by
    // being read, so the script that reacts to it has to call ResetTrigger, or it reacts again on
    // the next check.
    r.Class<Animator>("Engine.Animator")
        .Base<engine::Behaviour>()
        .Creatable()
        .Summary(
            "The animator's parameters: named floats, integers, booleans and triggers that scripts and "
            "components set and read (no state machine or clip runs on them here).")
        .Field("speed", &Animator::speed)
        .Method("SetFloat", [](Animator& a, const std::string& n, float v) { a.SetFloat(n, v); })
        .Method("GetFloat", [](const Animator& a, const std::string& n) { return a.GetFloat(n); })
        .Method("SetInteger", [](Animator& a, const std::string& n, int v) { a.SetInteger(n, v); })
        .Method("GetInteger", [](const Animator& a, const std::string& n) { return a.GetInteger(n); })
        .Method("SetBool", [](Animator& a, const std::string& n, bool v) { a.SetBool(n, v); })
        .Method("GetBool", [](const Animator& a, const std::string& n) { return a.GetBool(n); })
        .Method("SetTrigger", [](Animator& a, const std::string& n) { a.SetTrigger(n); })
        .Method("ResetTrigger", [](Animator& a, const std::string& n) { a.ResetTrigger(n); })
        .Property("parameterCount", &Animator::parameterCount)
        .Note("speed", "The playback speed multiplier (1 is normal); kept as state.")
        .Note("SetFloat", "Sets a float parameter, making it when missing; NaN is ignored.",
              P{"name", "value"})
        .Note("GetFloat", "The float parameter's value; 0 for a name never set as a float.", P{"name"})
        .Note("SetInteger", "Sets an integer parameter, making it when missing.", P{"name", "value"})
        .Note("GetInteger", "The integer parameter's value; 0 for a name never set as an integer.", P{"name"})
        .Note("SetBool", "Sets a boolean parameter, making it when missing.", P{"name", "value"})
        .Note("GetBool", "The boolean parameter's value (a set trigger reads true); false when never set.",
              P{"name"})
        .Note("SetTrigger", "Sets a trigger; it stays set until ResetTrigger.", P{"name"})
        .Note("ResetTrigger", "Clears a trigger (or boolean) of that name; nothing when there is none.",
              P{"name"})
        .Note("parameterCount", "How many parameters have been set, of all kinds.")
        .Example(R"(local a = CS.Engine.GameObject("slime"):AddComponent(CS.Engine.Animator)
a:SetFloat("velocityX", 2.5)
a:SetBool("grounded", true)
a:SetTrigger("hit")
assert(a:GetFloat("velocityX") == 2.5 and a:GetBool("grounded") and a:GetBool("hit"))
a:ResetTrigger("hit")
assert(not a:GetBool("hit") and a:GetInteger("never") == 0 and a.parameterCount == 3))");
}

// Sets up the event object first and then the ExecuteEvents functions that take it. The button
// enum is registered ahead of the class whose button field uses it, under a dotted name that
// places it inside PointerEventData for scripts.
void RegisterPointerEvents(binding::Registry& r) {
    r.Enum<engine::InputButton>("Engine.PointerEventData.InputButton", kButtonNames);
    // Scripts can make an event with no argument or with one. The one-argument factory takes a
    // value of any type and drops it, so PointerEventData(es) and PointerEventData() give equal
    // blank events. The event is held by a shared pointer, so it lives as long as one of its
    // owners. The used flag can be read but has no setter, and Use sets it; a script that wants an
    // unused event again should make a new one.
    r.Class<PointerEventData>("Engine.PointerEventData")
        .Summary("A pointer event for the UI's handlers: CS.Engine.PointerEventData() or (eventSystem).")
        .Constructor<>()
        .Factory([](const binding::Value&) { return std::make_shared<PointerEventData>(); })
        .Field("pointerId", &PointerEventData::pointerId)
        .Field("position", &PointerEventData::position)
        .Field("pressPosition", &PointerEventData::pressPosition)
        .Field("delta", &PointerEventData::delta)
        .Field("scrollDelta", &PointerEventData::scrollDelta)
        .Field("button", &PointerEventData::button)
        .Field("clickCount", &PointerEventData::clickCount)
        .Field("dragging", &PointerEventData::dragging)
        .Field("pressEventCamera", &PointerEventData::pressEventCamera)
        .Field("enterEventCamera", &PointerEventData::enterEventCamera)
        .Field("pointerPress", &PointerEventData::pointerPress)
        .Field("pointerDrag", &PointerEventData::pointerDrag)
        .Field("pointerEnter", &PointerEventData::pointerEnter)
        .Property("used", &PointerEventData::used)
        .Method("Use", &PointerEventData::Use)
        .Note("new",
              "A blank event (pointerId -1, left button, zero positions, nothing pressed); the event system "
              "argument is accepted and not used.",
              P{"eventSystem"})
        .Note("pointerId",
              "Which pointer: a touch's finger id, or -1, -2, -3 for the left, right, middle mouse button.")
        .Note("position", "Where the pointer is, in screen pixels.")
        .Note("pressPosition", "Where the pointer went down, in screen pixels.")
        .Note("delta", "How far the pointer moved since the previous event, in screen pixels.")
        .Note("scrollDelta", "The wheel's movement during a scroll event; zero otherwise.")
        .Note("button", "The mouse button of the event (Left for touches).")
        .Note("clickCount", "How many presses on the same object followed each other within 0.3 s.")
        .Note("dragging", "Whether a drag has begun since the press.")
        .Note("pressEventCamera", "The camera of the canvas the press hit; nil for a screen-space overlay.")
        .Note("enterEventCamera",
              "The camera of the canvas under the pointer; nil for a screen-space overlay.")
        .Note("pointerPress", "The object that took the press; nil once a drag moved to another object.")
        .Note("pointerDrag", "The object that takes the drag events; nil when none.")
        .Note("pointerEnter", "The object the pointer is over.")
        .Note("used", "Whether a handler called Use.")
        .Note("Use", "Marks the event as taken by a handler.");

    // The builder is kept in a variable because the handler constants and their notes are added in
    // loops, which a single chain of calls cannot contain.
    auto ex = r.Class<ExecuteEventsStatics>("Engine.ExecuteEvents");
    ex.Summary(
        "Delivers an event to the handlers on an object: ExecuteEvents.Execute(go, data, "
        "ExecuteEvents.pointerDownHandler); ExecuteHierarchy also tries the parents.");
    // Each constant's value is its own name, so ExecuteEvents.dragHandler is the string
    // "dragHandler". That string is what Deliver compares, which is why a script may also pass the
    // plain text.
    for (const char* h : kHandlers) ex.Constant(h, std::string(h));
    // With hierarchy false, Deliver returns either go or a null reference, so testing for null
    // gives exactly whether it was handled. ExecuteHierarchy returns the object itself, since that
    // may be a parent. In the example, label has no click handler, so Execute gives false and
    // clicks stays 0; ExecuteHierarchy then climbs from label to go, whose button raises clicks to
    // 1.
    ex.Static("Execute", [](const Ref<GameObject>& go, PointerEventData& e,
                            const std::string& handler) { return !Deliver(go, e, handler, false).IsNull(); })
        .Static("ExecuteHierarchy", [](const Ref<GameObject>& go, PointerEventData& e,
                                       const std::string& handler) { return Deliver(go, e, handler, true); })
        .Note(
            "Execute",
            "Calls the handler kind on every enabled component of the object that has it (not its parents); "
            "an unknown kind raises an error naming the known ones.",
            P{"target", "eventData", "handler"},
            "true when a handler was called; false for nil, an inactive object or none.")
        .Note("ExecuteHierarchy",
              "Calls the handler kind on the nearest object from target upwards that has an enabled one.",
              P{"target", "eventData", "handler"}, "the object that handled it, nil when none did.")
        .Example(R"(local E = CS.Engine
local go = E.GameObject("ok")
local clicks = 0
go:AddComponent(E.Button).onClick:AddListener(function() clicks = clicks + 1 end)
local label = E.GameObject("label")
label.transform:SetParent(go.transform)
local data = E.PointerEventData()
assert(E.ExecuteEvents.Execute(label, data, E.ExecuteEvents.pointerClickHandler) == false)
assert(E.ExecuteEvents.ExecuteHierarchy(label, data, E.ExecuteEvents.pointerClickHandler) == go)
assert(clicks == 1))");
    // Walks the same table as the loop that made the constants, so a name added to kHandlers gets
    // its constant and its note together.
    for (const char* h : kHandlers)
        ex.Note(h, "The handler kind \"" + std::string(h) + "\" for Execute and ExecuteHierarchy.");
}

}  // namespace

// The three functions called first are in the unnamed namespace and cannot be reached from other
// source files, so this is their way out. RegisterEventSystem is defined in its own source file
// and joins here, so one call covers input, animation and UI events. All four add to the same
// registry.
void RegisterInputAndEvents(binding::Registry& r) {
    RegisterInput(r);
    RegisterAnimation(r);
    RegisterPointerEvents(r);
    RegisterEventSystem(r);
}

}  // namespace mrv::lua_engine
