// CS.Engine.Camera and CS.Engine.Ray: the view of the scene and the conversions between world and screen.
#include "binding/binding.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine_lua/lua_engine_parts.h"

namespace mrv::lua_engine {

namespace {
using engine::Camera;
using engine::Ray;
using engine::Vector3;

// Pairs each script-side name with its enumerator explicitly, so the table does not depend on the
// order or numeric values of the C++ enum. An enumerator added there gets no name in scripts until
// it has a row here. The choice among these values does not alter the picture: the clearFlags note
// below says the view is cleared to backgroundColor whichever is set.
constexpr binding::EnumName<engine::CameraClearFlags> kClearFlagNames[] = {
    {"Skybox", engine::CameraClearFlags::Skybox},
    {"SolidColor", engine::CameraClearFlags::SolidColor},
    {"Depth", engine::CameraClearFlags::Depth},
    {"Nothing", engine::CameraClearFlags::Nothing},
};
}  // namespace

// Binds and documents in the same chains, unlike the audio and animation types, whose notes are
// added in a separate pass. A member therefore appears twice below, once where it is bound and
// once in a Note with the same string, and the two must be changed together. Many notes separate
// what the conversions use from what the drawn view uses: fieldOfView, for example, alters the
// results of WorldToScreenPoint but not the picture, which stays orthographic.
void RegisterCamera(binding::Registry& r) {
    using P = std::vector<std::string>;
    // Gives scripts the names for the type of Camera's clearFlags field, which is bound further
    // down.
    r.Enum<engine::CameraClearFlags>("Engine.CameraClearFlags", kClearFlagNames);

    // direction is a property and not a plain field like origin, because its setter has to
    // normalise: a field would let a script store any length, and GetPoint could no longer read
    // its argument as world units. Setting direction to (0, 0, 5) stores (0, 0, 1), so from the
    // origin GetPoint(3) is (0, 0, 3) and not (0, 0, 15). The factory goes through Ray's
    // two-argument constructor, and the empty constructor serves the call without arguments.
    r.Value<Ray>("Engine.Ray")
        .Summary("A 3D ray: an origin and a unit direction.")
        .Constructor<>()
        .Factory([](Vector3 origin, Vector3 direction) { return Ray(origin, direction); })
        .Field("origin", &Ray::origin)
        .Property(
            "direction", [](const Ray& ray) { return ray.direction; },
            [](Ray& ray, Vector3 d) { ray.direction = d.normalized(); })
        .Method("GetPoint", &Ray::GetPoint)
        .Note("new",
              "A ray from origin along direction (normalised); with no arguments from (0, 0, 0) along (0, 0, "
              "1).",
              std::vector<std::string>{"origin", "direction"})
        .Note("origin", "Where the ray starts.")
        .Note("direction", "The ray's direction, kept at unit length (a set value is normalised).")
        .Note("GetPoint", "The point distance units along the ray.", std::vector<std::string>{"distance"});

    // Plain fields are written straight into the camera, while aspect goes through SetAspect
    // because 0 or less means returning to the derived value. The pixel properties have no setter,
    // as they follow from rect and the screen size. allCamerasCount builds the whole list just to
    // take its size, so a loop should read it once. In the example, size 5 makes the view 10 high
    // and aspect 2 makes it 20 wide; centred on (10, 5) it spans x 0 to 20, so x = 20 maps to 1,
    // and z is 0 - (-10) = 10.
    r.Class<Camera>("Engine.Camera")
        .Base<engine::Behaviour>()
        .Summary(
            "A camera, orthographic by default. Camera.main is the camera tagged \"MainCamera\", else the "
            "one on the object named \"Main Camera\".")
        .Creatable()
        .StaticProperty("main", &Camera::main)
        .StaticProperty("allCameras", &Camera::allCameras)
        .StaticProperty("allCamerasCount", [] { return static_cast<int>(Camera::allCameras().size()); })
        .Field("orthographic", &Camera::orthographic)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("depth", &Camera::depth)
        .Field("cullingMask", &Camera::cullingMask)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("rect", &Camera::rect)
        .Property("aspect", &Camera::aspect, &Camera::SetAspect)
        .Property("pixelRect", &Camera::pixelRect)
        .Property("pixelWidth", &Camera::pixelWidth)
        .Property("pixelHeight", &Camera::pixelHeight)
        .Method("ResetAspect", &Camera::ResetAspect)
        .Method("WorldToScreenPoint", &Camera::WorldToScreenPoint)
        .Method("ScreenToWorldPoint", &Camera::ScreenToWorldPoint)
        .Method("WorldToViewportPoint", &Camera::WorldToViewportPoint)
        .Method("ViewportToWorldPoint", &Camera::ViewportToWorldPoint)
        .Method("ScreenToViewportPoint", &Camera::ScreenToViewportPoint)
        .Method("ViewportToScreenPoint", &Camera::ViewportToScreenPoint)
        .Method("ScreenPointToRay", &Camera::ScreenPointToRay)
        .Method("ViewportPointToRay", &Camera::ViewportPointToRay)
        .Note(
            "main",
            "The enabled camera tagged \"MainCamera\" on an active object, else the one on the object named "
            "\"Main Camera\"; nil when none. The drawn view follows it.")
        .Note("allCameras", "Every enabled camera on an active object, lowest depth first.", {},
              "a sequence.")
        .Note("allCamerasCount", "How many cameras allCameras holds.")
        .Note("orthographic",
              "Whether the conversions use an orthographic view (default true) or a perspective one of "
              "fieldOfView; the drawn view is always orthographic.")
        .Note("orthographicSize",
              "Half the view's height in world units when orthographic (default 5); the drawn view uses it.")
        .Note("fieldOfView", "The vertical view angle in degrees of a perspective view (default 60).")
        .Note("nearClipPlane",
              "The near plane's distance (default 0.3), where the rays start; nothing is clipped here.")
        .Note("farClipPlane",
              "The far plane's distance (default 1000); kept as state, nothing is clipped here.")
        .Note("depth", "The order of allCameras, lower first (default 0).")
        .Note(
            "cullingMask",
            "The layers seen, one bit each (default -1, all); kept as state: drawing does not filter by it.")
        .Note("clearFlags",
              "CameraClearFlags (default SolidColor); kept as state: the view is always cleared to "
              "backgroundColor.")
        .Note("backgroundColor", "The colour the main camera's view is cleared to (its alpha is ignored).")
        .Note("rect",
              "The viewport as fractions of the screen (default (0, 0, 1, 1)), clamped to it; the "
              "conversions use it, the drawn view fills the window.")
        .Note("aspect",
              "Width over height: the pixel rectangle's unless set; setting 0 or less returns to that.")
        .Note("pixelRect", "The viewport in screen pixels: rect times the screen size.")
        .Note("pixelWidth", "The width of pixelRect, rounded to whole pixels.")
        .Note("pixelHeight", "The height of pixelRect, rounded to whole pixels.")
        .Note("ResetAspect", "Goes back to the pixel rectangle's aspect after aspect was set.")
        .Note("WorldToScreenPoint",
              "A world point in screen pixels from the lower-left corner; z is its distance in front of the "
              "camera along its forward axis.",
              P{"position"})
        .Note("ScreenToWorldPoint",
              "The world point at screen pixel (x, y), z world units in front of the camera.", P{"position"})
        .Note("WorldToViewportPoint",
              "A world point as fractions of the viewport ((0, 0) lower left, (1, 1) upper right); z is its "
              "distance in front of the camera.",
              P{"position"})
        .Note("ViewportToWorldPoint",
              "The world point at viewport fractions (x, y), z world units in front of the camera.",
              P{"position"})
        .Note("ScreenToViewportPoint", "Screen pixels as viewport fractions; z is kept.", P{"position"})
        .Note("ViewportToScreenPoint", "Viewport fractions as screen pixels; z is kept.", P{"position"})
        .Note("ScreenPointToRay",
              "A ray through screen pixel (x, y) (z is ignored) from the near plane: along the camera's "
              "forward axis when orthographic, away from the eye when perspective.",
              P{"position"})
        .Note("ViewportPointToRay", "ScreenPointToRay for a point in viewport fractions.", P{"position"})
        .Example(R"(local E = CS.Engine
local cam = E.GameObject("Main Camera"):AddComponent(E.Camera)
assert(E.Camera.main == cam and cam.orthographic and cam.orthographicSize == 5)
cam.transform.position = E.Vector3(10, 5, -10)
cam.aspect = 2  -- the view is 20 x 10 world units around (10, 5)
local v = cam:WorldToViewportPoint(E.Vector3(20, 5, 0))
assert(v.x == 1 and v.y == 0.5 and v.z == 10)  -- right edge, half way up, 10 units ahead
local w = cam:ViewportToWorldPoint(E.Vector3(0, 0, 10))
assert(w.x == 0 and w.y == 0 and w.z == 0)  -- the lower-left corner of the view
local s = cam:WorldToScreenPoint(E.Vector3(10, 5, 0))
assert(s.x == E.Screen.width / 2 and s.y == E.Screen.height / 2))");
}

}  // namespace mrv::lua_engine
