// The cameras and the joystick as the scripts see them.
#include "binding/binding.h"
#include "characters/cameras.h"
#include "characters/change_behaviour_script.h"
#include "characters/joystick.h"
#include "characters/lua_characters_parts.h"
#include "engine/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/transform.h"

namespace mrv::lua_characters {

namespace {
constexpr binding::EnumName<Joystick::Direction> kDirectionNames[] = {
    {"Horizontal", Joystick::Direction::Horizontal}, {"Vertical", Joystick::Direction::Vertical}};

template <class T>
void FollowerFields(binding::ClassBuilder<T>& b) {
    b.Field("target", &T::target)
        .Field("offset", &T::offset)
        .Field("min", &T::min)
        .Field("max", &T::max)
        .Field("smoothing", &T::smoothing);
}
}  // namespace

void RegisterCameras(binding::Registry& r) {
    auto goal = r.Class<GoalCamera>("GoalCamera");
    goal.Base<engine::Behaviour>().Creatable().Summary(
        "Keeps the camera on target + offset; Adjust narrows min.x/max.x by the view width.");
    FollowerFields(goal);
    goal.Method("Adjust", &GoalCamera::Adjust);

    auto bg = r.Class<BgCamera>("BgCamera");
    bg.Base<engine::Behaviour>().Creatable().Summary(
        "Slides a background picture with the target (parallax).");
    FollowerFields(bg);
    bg.Field("ca", &BgCamera::ca)
        .Field("width", &BgCamera::width)
        .Field("start", &BgCamera::start)
        .Field("picWidth", &BgCamera::picWidth)
        .Field("picHeight", &BgCamera::picHeight)
        .Field("sceneWidth", &BgCamera::sceneWidth)
        .Field("sceneHeight", &BgCamera::sceneHeight)
        .Field("dtHeight", &BgCamera::dtHeight)
        .StaticField("MoveRate", &BgCamera::MoveRate);

    auto fg = r.Class<FgCamera>("FgCamera");
    fg.Base<engine::Behaviour>().Creatable().Summary(
        "Slides a foreground sprite with the target (scene width 32).");
    FollowerFields(fg);
    fg.Field("ca", &FgCamera::ca)
        .Field("width", &FgCamera::width)
        .Field("spRend", &FgCamera::spRend)
        .Field("start", &FgCamera::start);

    r.Class<FlyingCamera>("FlyingCamera")
        .Base<engine::Behaviour>()
        .Creatable()
        .Field("scrollSpeed", &FlyingCamera::scrollSpeed)
        .Field("rotateXSpeed", &FlyingCamera::rotateXSpeed)
        .Field("rotateYSpeed", &FlyingCamera::rotateYSpeed)
        .Field("moveSpeed", &FlyingCamera::moveSpeed)
        .Field("keyMoveSpeed", &FlyingCamera::keyMoveSpeed)
        .Field("operate", &FlyingCamera::operate)
        .Field("isKeyOperate", &FlyingCamera::isKeyOperate)
        .Field("isRotate", &FlyingCamera::isRotate)
        .Field("isMove", &FlyingCamera::isMove)
        .Field("m_transform", &FlyingCamera::m_transform)
        .Field("traStart", &FlyingCamera::traStart)
        .Field("mouseStart", &FlyingCamera::mouseStart)
        .Field("isDown", &FlyingCamera::isDown);
}

void RegisterJoystick(binding::Registry& r) {
    r.Enum<Joystick::Direction>("Joystick.Direction", kDirectionNames);
    r.Class<Joystick>("Joystick")
        .Base<engine::Behaviour>()
        .Creatable()
        .Summary(
            "The on-screen joystick: pointer down/drag/up (ExecuteEvents) drive it; OnValueChanged every "
            "frame.")
        .Event("OnValueChanged", &Joystick::OnValueChanged)
        .Event("OnPointerDown", &Joystick::OnPointerDownEvent)
        .Event("OnPointerUp", &Joystick::OnPointerUpEvent)
        .Field("maxRadius", &Joystick::maxRadius)
        .Field("activatedAxis", &Joystick::activatedAxis)
        .Field("handle", &Joystick::handle)
        .Field("backGround", &Joystick::backGround)
        .Field("dir", &Joystick::dir)
        .Field("backGroundOriginLocalPostion", &Joystick::backGroundOriginLocalPostion)
        .Field("pointerDownPosition", &Joystick::pointerDownPosition)
        .Field("fingerId", &Joystick::fingerId)
        .Property("IsDraging", &Joystick::IsDraging)
        .Property("DynamicJoystick", &Joystick::DynamicJoystick, &Joystick::SetDynamicJoystick)
        .Property("value", &Joystick::value);
    r.Class<DirectionArrow>("DirectionArrow")
        .Base<engine::Behaviour>()
        .Creatable()
        .Field("joystick", &DirectionArrow::joystick)
        .Static("AngleFor", &DirectionArrow::AngleFor);
    r.Class<ChangeBehaviourScript>("ChangeBehaviourScript")
        .Base<engine::Behaviour>()
        .Creatable()
        .Field("role", &ChangeBehaviourScript::role)
        .Field("meshObj", &ChangeBehaviourScript::meshObj)
        .Field("hips", &ChangeBehaviourScript::hips)
        .Method("ChangeMesh", &ChangeBehaviourScript::ChangeMesh);
}

}  // namespace mrv::lua_characters
