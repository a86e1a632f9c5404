// CS.Engine 3D ray casts: BoxCollider, Physics.Raycast and its RaycastHit record, and the 2D ray value.
// The hit record comes back as an extra result: `local ok, hit = Physics.Raycast(ray, 100, mask)`.
#include <optional>

#include "binding/binding.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics2d/ray2d.h"
#include "engine/render/camera.h"
#include "engine/scene/transform.h"
#include "engine_lua/lua_engine_parts.h"

namespace mrv::lua_engine {

namespace {
using binding::Out;
using engine::Physics;
using engine::Ray;
using engine::RaycastHit;
using engine::Vector2;
using engine::Vector3;
using Dist = std::optional<float>;
using Mask = std::optional<int>;
using P = std::vector<std::string>;

// Turns an omitted maxDistance into infinity, so Raycast(ray) has no length limit. Only a missing
// value is replaced: a distance of 0 given by the script stays 0.
float DistanceOr(Dist d) {
    return d.value_or(INFINITY);
}
// Picks the layers when the script gives no mask. An explicit mask of 0 is still a given value and
// is passed on as 0, not widened to the default layers.
int MaskOr(Mask m) {
    return m.value_or(Physics::DefaultRaycastLayers);
}

void RegisterRay2D(binding::Registry& r) {
    using engine::Ray2D;
    // The direction goes through a property, not a plain field, so that each write from a script
    // is normalized: (3, 4) is stored as (0.6, 0.8). GetPoint relies on this, because with (3, 4)
    // stored raw GetPoint(10) would land 50 units away instead of 10. The getter returns a copy,
    // so changing a component of that copy leaves the ray as it was; assign a whole vector
    // instead.
    r.Value<Ray2D>("Engine.Ray2D")
        .Summary("A 2D ray: an origin and a unit direction.")
        .Constructor<>()
        .Factory([](Vector2 origin, Vector2 direction) { return Ray2D(origin, direction); })
        .Field("origin", &Ray2D::origin)
        .Property(
            "direction", [](const Ray2D& ray) { return ray.direction; },
            [](Ray2D& ray, Vector2 d) { ray.direction = d.normalized(); })
        .Method("GetPoint", &Ray2D::GetPoint)
        .Note("new", "A ray from origin along direction, made unit length (no arguments: both zero).",
              P{"origin", "direction"})
        .Note("origin", "Where the ray starts.")
        .Note("direction", "The ray's direction, kept at unit length (a zero direction stays zero).")
        .Note("GetPoint", "The point distance units along the ray.", P{"distance"},
              "origin + direction * distance.");
}

}  // namespace

void RegisterPhysics(binding::Registry& r) {
    RegisterRay2D(r);

    // Raycast is wrapped in a lambda so that the C++ reference parameter becomes an Out value: the
    // script does not pass it, and the filled record follows the bool as a second result. Here
    // maxDistance is a plain float with no fallback, unlike the optional one of Physics.Raycast.
    r.Class<engine::Collider>("Engine.Collider")
        .Base<engine::Behaviour>()
        .Summary("Base of the 3D colliders; a collider follows its object's position, rotation and scale.")
        .Field("isTrigger", &engine::Collider::isTrigger)
        .Method("Raycast", [](const engine::Collider& c, const Ray& ray, Out<RaycastHit> hit,
                              float maxDistance) { return c.Raycast(ray, *hit, maxDistance); })
        .Note("isTrigger", "A trigger is passed over by casts unless Physics.queriesHitTriggers is on.")
        .Note("Raycast", "Casts the ray against this collider alone; a ray starting inside does not hit it.",
              P{"ray", "maxDistance"}, "whether it hit, and the hit record.");
    // Adds only what a box has of its own; isTrigger and Raycast come from the Collider base
    // registered just above. Because size is local, a size of (1, 2, 1) on an object scaled by 2
    // covers 2 by 4 by 2 world units.
    r.Class<engine::BoxCollider>("Engine.BoxCollider")
        .Base<engine::Collider>()
        .Creatable()
        .Summary("A box in its object's own space: it turns and stretches with the transform.")
        .Field("center", &engine::BoxCollider::center)
        .Field("size", &engine::BoxCollider::size)
        .Note("center", "The box's centre in the object's local units.")
        .Note("size", "The box's edge lengths in the object's local units.");

    // Scripts can read a hit but not alter it: the stored members are read-only fields, and
    // transform has a getter without a setter.
    r.Value<RaycastHit>("Engine.RaycastHit")
        .Summary("A 3D ray cast's hit; collider is nil when nothing was hit.")
        .Constructor<>()
        .ReadOnlyField("collider", &RaycastHit::collider)
        .ReadOnlyField("point", &RaycastHit::point)
        .ReadOnlyField("normal", &RaycastHit::normal)
        .ReadOnlyField("distance", &RaycastHit::distance)
        .Property("transform", &RaycastHit::transform)
        .Note("new", "An empty record (collider nil), for the calls that fill one passed in.")
        .Note("collider", "The collider the ray entered; nil for no hit.")
        .Note("point", "Where the ray entered it, in world units.")
        .Note("normal", "The unit normal of the face the ray entered, pointing back at the ray.")
        .Note("distance", "From the ray's origin to the point.")
        .Note("transform", "The hit collider's transform; nil for no hit.");

    // Both Raycast forms share one name and differ in their leading arguments, a Ray or two
    // Vector3 values. The hit takes no place in the script's argument list, so in Raycast(ray,
    // 100, mask) the 100 is maxDistance.
    r.Class<Physics>("Engine.Physics")
        .Summary("3D ray casts against the current world's enabled colliders; the nearest hit wins.")
        .Constant("AllLayers", Physics::AllLayers)
        .Constant("DefaultRaycastLayers", Physics::DefaultRaycastLayers)
        .StaticProperty("queriesHitTriggers", &Physics::queriesHitTriggers, &Physics::SetQueriesHitTriggers)
        .Static("Raycast",
                [](const Ray& ray, Out<RaycastHit> hit, Dist maxDistance, Mask layerMask) {
                    // Both fallbacks are applied here, at the call, so the engine function
                    // receives a plain float and a plain int.
                    return Physics::Raycast(ray, *hit, DistanceOr(maxDistance), MaskOr(layerMask));
                })
        .Static("Raycast",
                [](Vector3 origin, Vector3 direction, Out<RaycastHit> hit, Dist maxDistance, Mask layerMask) {
                    return Physics::Raycast(origin, direction, *hit, DistanceOr(maxDistance),
                                            MaskOr(layerMask));
                })
        .Note("AllLayers", "The mask of every layer.")
        .Note("DefaultRaycastLayers", "Every layer but \"Ignore Raycast\" (2).")
        .Note("queriesHitTriggers", "Whether casts hit trigger colliders (off by default).")
        .Note(
            "Raycast",
            "Casts (ray) or (origin, direction) up to maxDistance (default unbounded) against the layers in "
            "layerMask (default DefaultRaycastLayers); disabled colliders, triggers and rays starting "
            "inside a box are passed over.",
            P{"ray", "maxDistance", "layerMask"}, "whether something was hit, and the nearest hit record.");
}

}  // namespace mrv::lua_engine
