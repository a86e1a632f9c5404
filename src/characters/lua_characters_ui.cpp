// The cameras and the joystick as the scripts see them.
#include "binding/binding.h"
#include "characters/cameras.h"
#include "characters/change_behaviour_script.h"
#include "characters/joystick.h"
#include "characters/lua_characters_parts.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/transform.h"

namespace characters::lua_characters {

namespace {
using P = std::vector<std::string>;

// The values are bits, not positions: Horizontal is 1 and Vertical 2, so 3 selects both axes and
// so does the default -1, which has both bits set. They are meant for activatedAxis, a plain int.
constexpr binding::EnumName<Joystick::Direction> kDirectionNames[] = {
    {"Horizontal", Joystick::Direction::Horizontal}, {"Vertical", Joystick::Direction::Vertical}};

template <class T>
void FollowerFields(binding::ClassBuilder<T>& b) {
    // The three followers have no common camera base; the template works because each declares
    // target, offset, min, max and smoothing under the same name. The binding is shared but the
    // notes are not, since the same field acts differently in each class, smoothing for one.
    b.Field("target", &T::target)
        .Field("offset", &T::offset)
        .Field("min", &T::min)
        .Field("max", &T::max)
        .Field("smoothing", &T::smoothing);
}
}  // namespace

// Binds the three followers and the free camera together with their texts, unlike the motion
// components, whose field texts live in NoteCharacters. Defaults quoted in the notes, such as 15
// for BgCamera's smoothing, repeat initialisers in cameras.h and must be changed along with them.
void RegisterCameras(binding::Registry& r) {
    // goal, bg and fg are named variables because FollowerFields takes a non-const reference.
    auto goal = r.Class<GoalCamera>("GoalCamera");
    goal.Base<engine::Behaviour>().Creatable().Summary(
        "Keeps the camera on target + offset; Adjust narrows min.x/max.x by the view width.");
    FollowerFields(goal);
    // In the example orthographicSize 3 and aspect 2 give a view of 2 x 3 x 2 = 12, so half is 6
    // and the range 0..40 becomes 6..34. A view of 12 over a max.x of 10 takes the other rule:
    // min.x 2.5, max.x 5. The fields change in place, so a second Adjust on 6..34 would narrow it
    // again to 12..28; call it once per range.
    goal.Method("Adjust", &GoalCamera::Adjust)
        .Note("target", "The transform followed; without one the camera stays where it is.")
        .Note("offset", "Added to the target's position (z included) to place the camera each late frame.")
        .Note("min", "min.x: the lower end of the camera centre's range after Adjust; kept for the scripts.")
        .Note(
            "max",
            "The scene's width (x) and height (y) in world units; after Adjust max.x is the upper end of the "
            "camera centre's range. The camera itself is not clamped to it.")
        .Note("smoothing", "Kept as state (5); the camera snaps to the target without smoothing.")
        .Note("Adjust",
              "Moves min.x and max.x inwards by half the view width (2 x orthographic size x aspect) of the "
              "camera on this object; a view wider than max.x gives min.x = max.x x 0.25 and max.x = max.x x "
              "0.5. Without a camera it logs an error and changes nothing.")
        .Example(R"(local cam = CS.Engine.GameObject("Main Camera"):AddComponent(CS.Engine.Camera)
cam.orthographicSize, cam.aspect = 3, 2  -- a view 12 wide
local goal = cam.gameObject:AddComponent(CS.GoalCamera)
goal.min, goal.max = CS.Engine.Vector3(0, 0, 0), CS.Engine.Vector3(40, 20, 0)
goal:Adjust()  -- the camera centre may range over 6..34
assert(goal.min.x == 6 and goal.max.x == 34)
local hero = CS.Engine.GameObject("hero")
goal.target, goal.offset = hero.transform, CS.Engine.Vector3(0, 1, -10)  -- followed every late frame)");

    // The notes on sceneWidth and sceneHeight show a dependency on GoalCamera: its max is read
    // when this component starts. Order matters there, because Adjust rewrites max.x; with the
    // numbers of the example above the scene width would be 40 before Adjust and 34 after it.
    auto bg = r.Class<BgCamera>("BgCamera");
    bg.Base<engine::Behaviour>().Creatable().Summary(
        "Slides a background picture with the target (parallax).");
    FollowerFields(bg);
    // With width 12, sceneWidth 32, picWidth 12 and start.x 0, a target at 16 gives (16 - 6) / 20
    // x 20 = 10. A picture 22 wide moves only 10 / 20 x 10 = 5, which is the parallax, and one as
    // wide as the scene stays put. Moving half way per late frame, a gap of 8 shrinks to 4, 2,
    // then 1, whatever the frame time.
    bg.Field("ca", &BgCamera::ca)
        .Field("width", &BgCamera::width)
        .Field("start", &BgCamera::start)
        .Field("picWidth", &BgCamera::picWidth)
        .Field("picHeight", &BgCamera::picHeight)
        .Field("sceneWidth", &BgCamera::sceneWidth)
        .Field("sceneHeight", &BgCamera::sceneHeight)
        .Field("dtHeight", &BgCamera::dtHeight)
        .StaticField("MoveRate", &BgCamera::MoveRate)
        .Note("target", "The transform whose position drives the slide; without one nothing moves.")
        .Note("offset", "Kept as state; the slide does not use it.")
        .Note("min", "Kept as state; the slide does not use it.")
        .Note("max", "Kept as state; the slide does not use it.")
        .Note("smoothing", "Kept as state (15); the picture moves half way to its place every late frame.")
        .Note("ca",
              "The camera whose view width sets width; at start the camera of \"Main Camera\" when unset.")
        .Note("width",
              "The camera's view width in world units (12), recomputed from ca at start (0 without one).")
        .Note(
            "start",
            "The picture's position at start: x = start.x + (tx - width / 2) / (sceneWidth - width) x "
            "(sceneWidth - picWidth), y = start.y + 0.3 x the target's y, for the target's x clamped to the "
            "scene.")
        .Note("picWidth", "The picture's width in world units (12).")
        .Note("picHeight", "Kept as state (22); not used.")
        .Note("sceneWidth",
              "The scene's width (32); at start max.x of the GoalCamera on ca's object, when it has one.")
        .Note("sceneHeight",
              "The scene's height (30); at start max.y of that GoalCamera; the slide does not use it.")
        .Note("dtHeight", "Kept as state (50); not used.")
        .Note("MoveRate", "Kept as state for every background (0); not used.");

    auto fg = r.Class<FgCamera>("FgCamera");
    fg.Base<engine::Behaviour>().Creatable().Summary(
        "Slides a foreground sprite with the target (scene width 32).");
    FollowerFields(fg);
    // The slide follows BgCamera's formula with 32 fixed for the scene. For width 12, start.x 0
    // and a target at 16, a sprite 22 wide moves to 5, and one 42 wide to 0.5 x (32 - 42) = -5,
    // against the target. Here smoothing does act: 5 x a frame of 0.02 s covers 0.1 of the
    // remaining way, and a frame of 0.2 s or longer covers it whole.
    fg.Field("ca", &FgCamera::ca)
        .Field("width", &FgCamera::width)
        .Field("spRend", &FgCamera::spRend)
        .Field("start", &FgCamera::start)
        .Note("target", "The transform whose x drives the slide; without one nothing moves.")
        .Note("offset", "Kept as state; the slide does not use it.")
        .Note("min", "Kept as state; the slide does not use it.")
        .Note("max", "Kept as state; the slide does not use it.")
        .Note("smoothing",
              "Share of the remaining way moved per late frame: smoothing x frame time, clamped to 0..1 (5).")
        .Note("ca", "The camera whose view width sets width at start (not looked up when unset).")
        .Note("width", "The view width in world units (12), recomputed from ca at start (0 without one).")
        .Note("spRend",
              "This object's sprite renderer, taken at start; its bounds width is the sprite's width.")
        .Note("start",
              "The sprite's position at start: x = start.x + (tx - width / 2) / (32 - width) x (32 - sprite "
              "width) for the target's x clamped to the scene; y and z stay.");

    // With the factors at 1, a wheel value of 0.1 in a 0.02 s frame moves 0.1 x 1000 x 0.02 = 2
    // units forward, a 100 pixel drag turns 30 degrees, a 50 pixel pan covers 5 units, and a key
    // held for that frame moves 0.2 units, or 0.4 with Shift. traStart serves both drags, so read
    // it as angles while isRotate is set and as a position while isMove is.
    r.Class<FlyingCamera>("FlyingCamera")
        .Base<engine::Behaviour>()
        .Creatable()
        .Summary(
            "A free inspection camera for the desktop, each frame: right mouse drag turns it (W/A/S/D move), "
            "middle drag pans, the wheel zooms.")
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
        .Field("isDown", &FlyingCamera::isDown)
        .Note("scrollSpeed",
              "Factor of the wheel zoom: forward x wheel x 1000 x frame time x scrollSpeed (1).")
        .Note("rotateXSpeed", "Factor of the turn about y per horizontal mouse pixel (0.3 degrees at 1).")
        .Note("rotateYSpeed", "Factor of the turn about x per vertical mouse pixel (0.3 degrees at 1).")
        .Note("moveSpeed", "Factor of the middle-button pan (0.1 world units per mouse pixel at 1).")
        .Note(
            "keyMoveSpeed",
            "W/A/S/D speed while turning: keyMoveSpeed x 10 world units per second, doubled with left Shift.")
        .Note("operate", "False: the camera ignores all input.")
        .Note("isKeyOperate", "True: W/A/S/D move the camera while the right button turns it.")
        .Note("isRotate", "True while a right-button drag turns the camera.")
        .Note("isMove", "True while a middle-button drag pans the camera.")
        .Note("m_transform", "The transform it moves: its own, taken at start; nil: nothing moves.")
        .Note("traStart",
              "The Euler angles (made positive) or the position at the start of the current drag.")
        .Note("mouseStart", "The mouse position at the start of the current drag.")
        .Note(
            "isDown",
            "True when the camera was upside down (up.y < -0.0001) as the turn began; it reverses the turn.");
}

// The enum goes in under the dotted name Joystick.Direction, matching its C++ nesting.
// ChangeBehaviourScript is registered here too, though it has no link to the joystick.
void RegisterJoystick(binding::Registry& r) {
    r.Enum<Joystick::Direction>("Joystick.Direction", kDirectionNames);
    // IsDraging and value have no setter and are computed at each read, the first from fingerId,
    // the second from dir and maxRadius. DynamicJoystick has one because a change also switches
    // the raycast targets and, when turning static, records the pad's rest place; a plain field
    // would skip both. In the example the drag (300, 400) is 500 long and is scaled by 100 / 500
    // to (60, 80), which value divides by 100.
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
        .Property("value", &Joystick::value)
        .Note("OnValueChanged", "Raised every frame with value, also with (0, 0) at rest.")
        .Note("OnPointerDown", "Raised with the screen position of a press the joystick takes.")
        .Note("OnPointerUp",
              "Raised with the screen position when the followed pointer is released (not when disabled).")
        .Note("maxRadius", "Drag distance in screen pixels that gives full deflection (100).")
        .Note("activatedAxis",
              "Joystick.Direction flags of the axes that give output (Horizontal 1, Vertical 2; -1: both).")
        .Note("handle", "The direction handle: turned towards the drag, hidden at rest.")
        .Note("backGround", "The pad; a dynamic joystick moves it under the press.")
        .Note("dir", "The drag in pixels, at most maxRadius long; a masked axis reads 0 (not renormalised).")
        .Note("backGroundOriginLocalPostion",
              "The pad's rest local position: taken at creation and when the joystick turns static.")
        .Note("pointerDownPosition", "The press's screen position (z: the pad's screen depth when dynamic).")
        .Note("fingerId",
              "The pointer followed; the smallest 32-bit integer when none. Ids below -1 are never taken.")
        .Note("IsDraging", "True while a pointer is followed.")
        .Note(
            "DynamicJoystick",
            "True (the default): the pad jumps under the press and the joystick's own graphic takes hits; "
            "false: the pad stays (its current place becomes its rest place) and the handle's graphic takes "
            "hits.")
        .Note("value",
              "dir / maxRadius, the value OnValueChanged publishes; (0, 0) when maxRadius is not positive.")
        .Example(R"(local E = CS.Engine
local go = E.GameObject("joystick")
local pad = E.GameObject("pad")
pad.transform:SetParent(go.transform)
local joy = go:AddComponent(CS.Joystick)
joy.backGround = pad.transform
local function send(kind, id, x, y)  -- as the UI's event system delivers a touch
    local e = E.PointerEventData()
    e.pointerId, e.position = id, E.Vector2(x, y)
    E.ExecuteEvents.Execute(go, e, E.ExecuteEvents[kind .. "Handler"])
end
send("pointerDown", 0, 500, 300)
send("drag", 0, 800, 700)  -- 300, 400 pixels: clamped to maxRadius 100
local function near(a, b) return math.abs(a - b) < 1e-4 end
assert(joy.IsDraging and near(joy.dir.x, 60) and near(joy.dir.y, 80))
assert(near(joy.value.x, 0.6) and near(joy.value.y, 0.8))  -- what OnValueChanged publishes each frame
send("pointerUp", 0, 800, 700)
assert(not joy.IsDraging and joy.dir.x == 0))");
    // AngleFor is static, so it can be called without an arrow: (1, 1) gives 45, (0, -1) gives -90
    // and (-1, 0) gives -180, the same heading as 180. Start's parent search overwrites a joystick
    // assigned before it.
    r.Class<DirectionArrow>("DirectionArrow")
        .Base<engine::Behaviour>()
        .Creatable()
        .Summary("An arrow under a joystick: turns towards its value, hides on release.")
        .Field("joystick", &DirectionArrow::joystick)
        .Static("AngleFor", &DirectionArrow::AngleFor)
        .Note("joystick",
              "The Joystick found in the parents at start; without one an error is logged and the arrow does "
              "nothing.")
        .Note("AngleFor",
              "The arrow's angle in degrees for a joystick value: the angle between (1, 0) and v, negative "
              "when v.y <= 0; 0 for a zero vector.",
              P{"v"});
    // Bones are matched by object name, so the names in the model and the template have to agree:
    // a root-bone child with no namesake in hips adds no bone. mashName is looked up from
    // meshObj's transform, not from role.
    r.Class<ChangeBehaviourScript>("ChangeBehaviourScript")
        .Base<engine::Behaviour>()
        .Creatable()
        .Summary("Swaps the skinned mesh of a 3D character model for the one of a template object.")
        .Field("role", &ChangeBehaviourScript::role)
        .Field("meshObj", &ChangeBehaviourScript::meshObj)
        .Field("hips", &ChangeBehaviourScript::hips)
        .Method("ChangeMesh", &ChangeBehaviourScript::ChangeMesh)
        .Note("role", "The character model's transform.")
        .Note("meshObj", "The object holding the mesh parts.")
        .Note(
            "hips",
            "Every transform under role, role included, collected at start (or by the first ChangeMesh when "
            "empty).")
        .Note("ChangeMesh",
              "Gives the skinned mesh renderer of the part mashName under meshObj the shared mesh and "
              "materials of source's skinned mesh renderer, and as bones the hips named like the children of "
              "its root bone.",
              P{"source", "mashName"}, "true, or false (logged) when either renderer is missing.");
}

}  // namespace characters::lua_characters
