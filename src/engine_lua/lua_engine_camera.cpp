// CS.Engine.Camera and CS.Engine.Ray: the view of the scene and the conversions between world and screen.
#include "binding/binding.h"
#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine_lua/lua_engine_parts.h"

namespace mrv::lua_engine {

namespace {
using engine::Camera;
using engine::Ray;
using engine::Vector3;

constexpr binding::EnumName<engine::CameraClearFlags> kClearFlagNames[] = {
    {"Skybox", engine::CameraClearFlags::Skybox},
    {"SolidColor", engine::CameraClearFlags::SolidColor},
    {"Depth", engine::CameraClearFlags::Depth},
    {"Nothing", engine::CameraClearFlags::Nothing},
};
}  // namespace

void RegisterCamera(binding::Registry& r) {
    r.Enum<engine::CameraClearFlags>("Engine.CameraClearFlags", kClearFlagNames);

    r.Value<Ray>("Engine.Ray")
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
        .Method("ViewportPointToRay", &Camera::ViewportPointToRay);
}

}  // namespace mrv::lua_engine
