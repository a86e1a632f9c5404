// CS.Engine input, skeletal animation, animator parameters and UI pointer events: what the motion
// components and the joystick read, and how tests and scripts drive them.
#include <optional>

#include "binding/binding.h"
#include "engine/animator.h"
#include "engine/camera.h"
#include "engine/ui/event_data.h"
#include "engine/ui/execute_events.h"
#include "engine_lua/lua_engine_parts.h"
#include "kit/input_reader/input.h"
#include "kit/skeleton/skeleton_animation.h"

namespace mrv::lua_engine {

namespace {
using engine::GameObject;
using engine::PointerEventData;
using engine::Ref;

constexpr binding::EnumName<engine::InputButton> kButtonNames[] = {{"Left", engine::InputButton::Left},
                                                                   {"Right", engine::InputButton::Right},
                                                                   {"Middle", engine::InputButton::Middle}};

struct InputStatics {};
struct ExecuteEventsStatics {};

// The handler kinds by the names the scripts pass (ExecuteEvents.pointerDownHandler and so on).
constexpr const char* kHandlers[] = {"pointerEnterHandler", "pointerExitHandler",  "pointerDownHandler",
                                     "pointerUpHandler",    "pointerClickHandler", "initializePotentialDrag",
                                     "beginDragHandler",    "dragHandler",         "endDragHandler",
                                     "dropHandler",         "scrollHandler"};

template <class H, class F>
bool Send(const Ref<GameObject>& go, bool hierarchy, F f) {
    if (hierarchy) return static_cast<bool>(engine::ExecuteEvents::ExecuteHierarchy<H>(go, f));
    return engine::ExecuteEvents::Execute<H>(go, f);
}

bool Deliver(const Ref<GameObject>& go, PointerEventData& e, const std::string& handler, bool hierarchy) {
    using namespace engine;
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
    std::string known;
    for (const char* k : kHandlers) known += std::string(known.empty() ? "" : ", ") + k;
    throw binding::ArgumentError("unknown event handler '" + handler + "' (expected one of " + known + ")");
}

void RegisterInput(binding::Registry& r) {
    using engine::Vector3;
    using kit::Input;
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
        .Static("ResetAll", &Input::ResetAll);
}

void RegisterAnimation(binding::Registry& r) {
    using kit::SkeletonAnimation;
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
                    const kit::TrackEntry* e = s.GetCurrent(track);
                    if (!e) return std::nullopt;
                    return e->animation;
                })
        .Method("IsLooping",
                [](const SkeletonAnimation& s, int track) {
                    const kit::TrackEntry* e = s.GetCurrent(track);
                    return e && e->loop;
                })
        .Method("TrackTime",
                [](const SkeletonAnimation& s, int track) {
                    const kit::TrackEntry* e = s.GetCurrent(track);
                    return e ? e->trackTime : 0.0f;
                })
        .Method("ClearTrack", &SkeletonAnimation::ClearTrack)
        .Property("startCount", &SkeletonAnimation::startCount)
        .Method("SetAnimationDuration", &SkeletonAnimation::SetAnimationDuration);

    using engine::Animator;
    r.Class<Animator>("Engine.Animator")
        .Base<engine::Behaviour>()
        .Creatable()
        .Field("speed", &Animator::speed)
        .Method("SetFloat", [](Animator& a, const std::string& n, float v) { a.SetFloat(n, v); })
        .Method("GetFloat", [](const Animator& a, const std::string& n) { return a.GetFloat(n); })
        .Method("SetInteger", [](Animator& a, const std::string& n, int v) { a.SetInteger(n, v); })
        .Method("GetInteger", [](const Animator& a, const std::string& n) { return a.GetInteger(n); })
        .Method("SetBool", [](Animator& a, const std::string& n, bool v) { a.SetBool(n, v); })
        .Method("GetBool", [](const Animator& a, const std::string& n) { return a.GetBool(n); })
        .Method("SetTrigger", [](Animator& a, const std::string& n) { a.SetTrigger(n); })
        .Method("ResetTrigger", [](Animator& a, const std::string& n) { a.ResetTrigger(n); })
        .Property("parameterCount", &Animator::parameterCount);
}

void RegisterPointerEvents(binding::Registry& r) {
    r.Enum<engine::InputButton>("Engine.PointerEventData.InputButton", kButtonNames);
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
        .Method("Use", &PointerEventData::Use);

    auto ex = r.Class<ExecuteEventsStatics>("Engine.ExecuteEvents");
    ex.Summary(
        "Delivers an event to the handlers on an object: ExecuteEvents.Execute(go, data, "
        "ExecuteEvents.pointerDownHandler); ExecuteHierarchy also tries the parents.");
    for (const char* h : kHandlers) ex.Constant(h, std::string(h));
    ex.Static("Execute", [](const Ref<GameObject>& go, PointerEventData& e,
                            const std::string& handler) { return Deliver(go, e, handler, false); })
        .Static("ExecuteHierarchy", [](const Ref<GameObject>& go, PointerEventData& e,
                                       const std::string& handler) { return Deliver(go, e, handler, true); });
}

}  // namespace

void RegisterInputAndEvents(binding::Registry& r) {
    RegisterInput(r);
    RegisterAnimation(r);
    RegisterPointerEvents(r);
}

}  // namespace mrv::lua_engine
