// CS.CameraKit.*: the 2-D camera, its shake (with presets) and its trigger boundaries.
#include "binding/binding.h"
#include "engine/scene/transform.h"
#include "engine_lua/lua_engine_parts.h"
#include "kit/camera2d/camera2d.h"
#include "kit/camera2d/camera_shake.h"
#include "kit/camera2d/camera_trigger.h"

namespace mrv::lua_engine {

namespace {

using engine::Vector2;
using kit::camera2d::Camera2D;
using kit::camera2d::CameraShake;
using kit::camera2d::CameraTrigger;
using kit::camera2d::ShakePreset;
using P = std::vector<std::string>;

// Exposes Camera2D to scripts. Optional arguments are filled in here: AddTarget takes a missing
// weight as 1 and a missing offset as a default Vector2, while an explicit weight of 0 is passed
// on as 0; SetBounds and Zoom take a missing time as 0. Assigning orthographicSize goes through
// Zoom(s, 0), so it equals calling Zoom without a duration. targetCount, hasBounds, boundsMin and
// boundsMax are given a getter only; bounds change through SetBounds and ClearBounds.
void RegisterCamera2D(binding::Registry& r) {
    r.Class<Camera2D>("CameraKit.Camera2D")
        .Base<engine::Behaviour>()
        .Creatable()
        .Summary(
            "Follows weighted targets on the x/y plane with smoothing, a dead zone and bounds; moves its "
            "object (the camera) in the late frame step.")
        .Field("followHorizontal", &Camera2D::followHorizontal)
        .Note("followHorizontal", "Whether the camera follows on x.")
        .Field("followVertical", &Camera2D::followVertical)
        .Note("followVertical", "Whether the camera follows on y.")
        .Field("smoothnessX", &Camera2D::smoothnessX)
        .Note("smoothnessX",
              "Seconds of smoothing on x: each frame covers dt / smoothnessX of the way (0: all).")
        .Field("smoothnessY", &Camera2D::smoothnessY)
        .Note("smoothnessY", "Seconds of smoothing on y.")
        .Field("deadZone", &Camera2D::deadZone)
        .Note("deadZone",
              "Width and height of the box around the centre where the followed point moves freely.")
        .Field("offset", &Camera2D::offset)
        .Note("offset", "Added to the followed point.")
        .Method("AddTarget",
                [](Camera2D& c, const engine::Ref<engine::Transform>& t, std::optional<float> w,
                   std::optional<Vector2> off) { c.AddTarget(t, w.value_or(1), off.value_or(Vector2())); })
        .Note("AddTarget", "Follows a transform with a weight and an offset (again: updates them).",
              P{"target", "weight", "offset"})
        .Method("RemoveTarget", &Camera2D::RemoveTarget)
        .Note("RemoveTarget", "Stops following a transform; returns whether it was followed.", P{"target"})
        .Method("RemoveAllTargets", &Camera2D::RemoveAllTargets)
        .Note("RemoveAllTargets", "Stops following anything.")
        .Property("targetCount", [](const Camera2D& c) { return static_cast<int>(c.targets().size()); })
        .Note("targetCount", "How many targets are followed.")
        .Method("GetTargetPoint",
                [](const Camera2D& c) -> std::optional<Vector2> {
                    // TargetPoint tells through its bool whether it has a point and writes the
                    // point into p. The optional joins the two, so a script tests one result for
                    // nil and cannot mistake the initial p for a followed point.
                    Vector2 p;
                    if (!c.TargetPoint(p)) return std::nullopt;
                    return p;
                })
        .Note("GetTargetPoint", "Returns the weighted point followed (nil without live targets).")
        .Method("SetBounds", [](Camera2D& c, Vector2 min, Vector2 max,
                                std::optional<float> t) { c.SetBounds(min, max, t.value_or(0)); })
        .Note("SetBounds",
              "Keeps the view inside min..max, moving there from the current bounds over transition "
              "seconds.",
              P{"min", "max", "transition"})
        .Method("ClearBounds", &Camera2D::ClearBounds)
        .Note("ClearBounds", "Lets the camera go anywhere.")
        .Property("hasBounds", &Camera2D::hasBounds)
        .Note("hasBounds", "Whether bounds are set.")
        .Property("boundsMin", [](const Camera2D& c) { return c.bounds().min; })
        .Note("boundsMin", "The lower-left corner of the bounds in force (part way through a transition).")
        .Property("boundsMax", [](const Camera2D& c) { return c.bounds().max; })
        .Note("boundsMax", "The upper-right corner of the bounds in force.")
        .Property("orthographicSize", &Camera2D::orthographicSize, [](Camera2D& c, float s) { c.Zoom(s, 0); })
        .Note("orthographicSize", "The camera's orthographic size (half the view height).")
        .Method("Zoom", [](Camera2D& c, float s, std::optional<float> d) { c.Zoom(s, d.value_or(0)); })
        .Note("Zoom", "Changes the orthographic size over duration seconds.", P{"size", "duration"})
        .Method("CenterOnTargets", &Camera2D::CenterOnTargets)
        .Note("CenterOnTargets", "Puts the camera on the followed point at once.")
        .Method("Step", &Camera2D::Step)
        .Note("Step", "Runs one late-frame step of dt seconds now.", P{"dt"});
}

// Exposes the preset value type, then the component whose Shake, AddPreset and GetPreset take or
// return it. A script builds a preset with no arguments or with all three, since the factory's
// parameters are not optional. The defaults of the empty form come from ShakePreset itself and are
// repeated in the note text, so the two must be changed together.
void RegisterShake(binding::Registry& r) {
    r.Value<ShakePreset>("CameraKit.ShakePreset")
        .Summary("Strength (largest offset per axis), duration in seconds and vibrato (swings a second).")
        .Constructor<>()
        .Factory([](Vector2 s, float d, float v) {
            // Fills the fields by position, so it depends on ShakePreset declaring strength,
            // duration and vibrato in that order. Swapping the two floats there would still
            // compile, and (1, 1), 0.3, 20 would turn into a 20 second shake with 0.3 swings a
            // second.
            return ShakePreset{s, d, v};
        })
        .Note("new", "A preset of strength, duration and vibrato; no arguments: (0.5, 0.5), 0.5 s and 10.",
              P{"strength", "duration", "vibrato"})
        .Field("strength", &ShakePreset::strength)
        .Note("strength", "The largest offset on each axis.")
        .Field("duration", &ShakePreset::duration)
        .Note("duration", "Seconds of the shake (0 or less: until stopped).")
        .Field("vibrato", &ShakePreset::vibrato)
        .Note("vibrato", "Swings a second.");
    // Shake has three forms, told apart by their arguments: a strength with a duration, a
    // ShakePreset, or a preset name. Only the name form returns a result. A missing vibrato
    // becomes 10 in Shake and ConstantShake, the same number the preset note quotes. AddPreset
    // assigns through presets[name], so an existing preset of that name is overwritten and a new
    // name is added. isShaking and offset are given no setter.
    r.Class<CameraShake>("CameraKit.CameraShake")
        .Base<engine::Behaviour>()
        .Creatable()
        .Summary(
            "Shakes on the game clock that fade out, or a constant one; the presets \"Light\", \"Medium\" "
            "and \"Heavy\" come with it.")
        .Method("Shake", [](CameraShake& s, Vector2 strength, float d,
                            std::optional<float> v) { s.Shake(strength, d, v.value_or(10)); })
        .Method("Shake", [](CameraShake& s, const ShakePreset& p) { s.Shake(p); })
        .Method("Shake", [](CameraShake& s, const std::string& name) { return s.ShakePreset(name); })
        .Note("Shake",
              "Starts a shake that fades from strength to nothing over duration seconds (or a preset, by "
              "value or name; a name returns whether it is known).",
              P{"strength", "duration", "vibrato"})
        .Method("ConstantShake", [](CameraShake& s, Vector2 strength,
                                    std::optional<float> v) { s.ConstantShake(strength, v.value_or(10)); })
        .Note("ConstantShake", "Shakes at a steady strength until stopped.", P{"strength", "vibrato"})
        .Method("StopConstantShake", &CameraShake::StopConstantShake)
        .Note("StopConstantShake", "Ends the constant shake; timed shakes run out.")
        .Method("StopShaking", &CameraShake::StopShaking)
        .Note("StopShaking", "Ends every shake at once.")
        .Property("isShaking", &CameraShake::IsShaking)
        .Note("isShaking", "Whether any shake runs.")
        .Property("offset", &CameraShake::CurrentOffset)
        .Note("offset", "The offset the shakes give now.")
        .Method("AddPreset",
                [](CameraShake& s, const std::string& name, const ShakePreset& p) { s.presets[name] = p; })
        .Note("AddPreset", "Adds or replaces a named preset.", P{"name", "preset"})
        .Method("GetPreset",
                [](const CameraShake& s, const std::string& name) -> std::optional<ShakePreset> {
                    // Looking up with find leaves the map as it is; operator[] would insert an
                    // entry for an unknown name and does not compile on the const s.
                    auto it = s.presets.find(name);
                    if (it == s.presets.end()) return std::nullopt;
                    // Hands back a copy: changing the returned preset leaves the stored one as it
                    // was, and a script has to pass it to AddPreset again for the change to count
                    // by name.
                    return it->second;
                })
        .Note("GetPreset", "Returns a named preset (nil when unknown).", P{"name"});
}

// Exposes the trigger rectangle. The settings are bound straight to the members, with no setter
// function in between, and nothing here orders boundsMin against boundsMax. inside and
// timesTriggered are given a getter only, as they are results of the trigger's own checks.
// Contains takes its point from the caller, so it can be asked about places the camera is not
// following.
void RegisterTrigger(binding::Registry& r) {
    r.Class<CameraTrigger>("CameraKit.CameraTrigger")
        .Base<engine::Behaviour>()
        .Creatable()
        .Summary(
            "A rectangle around its object; the camera's followed point entering it sets new camera bounds.")
        .Field("size", &CameraTrigger::size)
        .Note("size", "Width and height of the rectangle, centred on the object.")
        .Field("boundsMin", &CameraTrigger::boundsMin)
        .Note("boundsMin", "Lower-left corner of the bounds it sets.")
        .Field("boundsMax", &CameraTrigger::boundsMax)
        .Note("boundsMax", "Upper-right corner of the bounds it sets.")
        .Field("transitionDuration", &CameraTrigger::transitionDuration)
        .Note("transitionDuration", "Seconds the camera takes to move to the new bounds.")
        .Field("triggerOnce", &CameraTrigger::triggerOnce)
        .Note("triggerOnce", "Whether it acts on the first entry only.")
        .Field("camera", &CameraTrigger::camera)
        .Note("camera", "The camera acted on (the first Camera2D when not set).")
        .Property("inside", &CameraTrigger::inside)
        .Note("inside", "Whether the followed point was inside at the last check.")
        .Property("timesTriggered", &CameraTrigger::timesTriggered)
        .Note("timesTriggered", "How many entries set bounds.")
        .Method("Contains", &CameraTrigger::Contains)
        .Note("Contains", "Returns whether a point lies in the rectangle.", P{"point"});
}

}  // namespace

// RegisterEngine calls this after RegisterObjects, so engine::Behaviour, the base named by
// Camera2D, CameraShake and CameraTrigger, is registered by then.
void RegisterCameraKit(binding::Registry& r) {
    RegisterCamera2D(r);
    RegisterShake(r);
    RegisterTrigger(r);
}

}  // namespace mrv::lua_engine
