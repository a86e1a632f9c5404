// CS.Engine 2D physics: layers and masks, colliders, Rigidbody2D, Physics2D casts and their hit records.
// A cast that hits nothing returns nil, so `if hit then` reads as in the engine's own scripts.
#include <optional>

#include "binding/binding.h"
#include "engine/physics2d/colliders2d.h"
#include "engine/physics2d/layer_mask.h"
#include "engine/physics2d/physics2d.h"
#include "engine/physics2d/rigidbody2d.h"
#include "engine/transform.h"
#include "engine_lua/lua_engine_parts.h"

namespace mrv::lua_engine {

namespace {
using engine::Physics2D;
using engine::RaycastHit2D;
using engine::Vector2;
using engine::Vector3;

constexpr binding::EnumName<engine::CapsuleDirection2D> kCapsuleDirectionNames[] = {
    {"Vertical", engine::CapsuleDirection2D::Vertical},
    {"Horizontal", engine::CapsuleDirection2D::Horizontal},
};
constexpr binding::EnumName<engine::RigidbodyType2D> kBodyTypeNames[] = {
    {"Dynamic", engine::RigidbodyType2D::Dynamic},
    {"Kinematic", engine::RigidbodyType2D::Kinematic},
    {"Static", engine::RigidbodyType2D::Static},
};

std::optional<RaycastHit2D> Hit(RaycastHit2D h) {
    if (!h) return std::nullopt;
    return h;
}

struct Physics2DStatics {};

// Points are taken as Vector2 or Vector3 (z dropped), as the scripts pass transform positions.
template <class A, class B>
void AddCasts(binding::ClassBuilder<Physics2DStatics>& b) {
    auto v2 = [](const auto& v) { return Vector2(v.x, v.y); };
    b.Static("Raycast", [v2](A o, B d) { return Hit(Physics2D::Raycast(v2(o), v2(d))); })
        .Static("Raycast", [v2](A o, B d, float dist) { return Hit(Physics2D::Raycast(v2(o), v2(d), dist)); })
        .Static("Raycast", [v2](A o, B d, float dist,
                                int mask) { return Hit(Physics2D::Raycast(v2(o), v2(d), dist, mask)); })
        .Static("Linecast", [v2](A s, B e) { return Hit(Physics2D::Linecast(v2(s), v2(e))); })
        .Static("Linecast", [v2](A s, B e, int mask) { return Hit(Physics2D::Linecast(v2(s), v2(e), mask)); })
        .Static("RaycastAll", [v2](A o, B d) { return Physics2D::RaycastAll(v2(o), v2(d)); })
        .Static("RaycastAll",
                [v2](A o, B d, float dist) { return Physics2D::RaycastAll(v2(o), v2(d), dist); })
        .Static("RaycastAll", [v2](A o, B d, float dist, int mask) {
            return Physics2D::RaycastAll(v2(o), v2(d), dist, mask);
        });
}

void RegisterColliders(binding::Registry& r) {
    r.Enum<engine::CapsuleDirection2D>("Engine.CapsuleDirection2D", kCapsuleDirectionNames);
    r.Class<engine::Collider2D>("Engine.Collider2D")
        .Base<engine::Behaviour>()
        .Summary(
            "Base of the 2D colliders; a collider follows its object's transform and is static without a "
            "Rigidbody2D on its object or a parent.")
        .Property("offset", &engine::Collider2D::offset, &engine::Collider2D::SetOffset)
        .Property("isTrigger", &engine::Collider2D::isTrigger, &engine::Collider2D::SetIsTrigger)
        .Property("density", &engine::Collider2D::density, &engine::Collider2D::SetDensity)
        .Property("attachedRigidbody", &engine::Collider2D::attachedRigidbody)
        .Method("OverlapPoint", [](const engine::Collider2D& c, Vector2 p) { return c.OverlapPoint(p); })
        .Method("OverlapPoint", [](const engine::Collider2D& c, Vector3 p) { return c.OverlapPoint(p); });
    r.Class<engine::BoxCollider2D>("Engine.BoxCollider2D")
        .Base<engine::Collider2D>()
        .Creatable()
        .Property("size", &engine::BoxCollider2D::size, &engine::BoxCollider2D::SetSize);
    r.Class<engine::CircleCollider2D>("Engine.CircleCollider2D")
        .Base<engine::Collider2D>()
        .Creatable()
        .Property("radius", &engine::CircleCollider2D::radius, &engine::CircleCollider2D::SetRadius);
    r.Class<engine::CapsuleCollider2D>("Engine.CapsuleCollider2D")
        .Base<engine::Collider2D>()
        .Creatable()
        .Property("size", &engine::CapsuleCollider2D::size, &engine::CapsuleCollider2D::SetSize)
        .Property("direction", &engine::CapsuleCollider2D::direction,
                  &engine::CapsuleCollider2D::SetDirection);
    r.Class<engine::EdgeCollider2D>("Engine.EdgeCollider2D")
        .Base<engine::Collider2D>()
        .Creatable()
        .Property("points", &engine::EdgeCollider2D::points,
                  [](engine::EdgeCollider2D& e, std::vector<Vector2> p) {
                      if (!e.SetPoints(std::move(p)))
                          throw binding::ArgumentError("an edge needs at least two points");
                  })
        .Property("pointCount", &engine::EdgeCollider2D::pointCount)
        .Property("edgeCount", &engine::EdgeCollider2D::edgeCount);
    r.Class<engine::PolygonCollider2D>("Engine.PolygonCollider2D")
        .Base<engine::Collider2D>()
        .Creatable()
        .Property("points", &engine::PolygonCollider2D::points,
                  [](engine::PolygonCollider2D& p, std::vector<Vector2> pts) { p.SetPoints(std::move(pts)); })
        .Property("pathCount", &engine::PolygonCollider2D::pathCount,
                  &engine::PolygonCollider2D::SetPathCount)
        .Method("GetPath", &engine::PolygonCollider2D::GetPath)
        .Method("SetPath", [](engine::PolygonCollider2D& p, int i,
                              std::vector<Vector2> pts) { p.SetPath(i, std::move(pts)); })
        .Method("GetTotalPointCount", &engine::PolygonCollider2D::GetTotalPointCount);
}

void RegisterBodies(binding::Registry& r) {
    using engine::Rigidbody2D;
    r.Enum<engine::RigidbodyType2D>("Engine.RigidbodyType2D", kBodyTypeNames);
    r.Class<Rigidbody2D>("Engine.Rigidbody2D")
        .Base<engine::Behaviour>()
        .Creatable()
        .Summary("Moves its object and the colliders under it in the physics step.")
        .Property("bodyType", &Rigidbody2D::bodyType, &Rigidbody2D::SetBodyType)
        .Property("isKinematic", &Rigidbody2D::isKinematic, &Rigidbody2D::SetIsKinematic)
        .Property("simulated", &Rigidbody2D::simulated, &Rigidbody2D::SetSimulated)
        .Property("velocity", &Rigidbody2D::velocity, &Rigidbody2D::SetVelocity)
        .Property("angularVelocity", &Rigidbody2D::angularVelocity, &Rigidbody2D::SetAngularVelocity)
        .Property("gravityScale", &Rigidbody2D::gravityScale, &Rigidbody2D::SetGravityScale)
        .Property("freezeRotation", &Rigidbody2D::freezeRotation, &Rigidbody2D::SetFreezeRotation)
        .Property("mass", &Rigidbody2D::mass)
        .Property("position", &Rigidbody2D::position)
        .Property("rotation", &Rigidbody2D::rotation)
        .Method("MovePosition", &Rigidbody2D::MovePosition)
        .Method("AddForce", &Rigidbody2D::AddForce);
}

}  // namespace

void RegisterPhysics2D(binding::Registry& r) {
    using engine::LayerMask;
    r.Value<LayerMask>("Engine.LayerMask")
        .Constructor<>()
        .Field("value", &LayerMask::value)
        .Static("NameToLayer", [](const std::string& n) { return LayerMask::NameToLayer(n); })
        .Static("LayerToName", &LayerMask::LayerToName)
        .Static("GetMask",
                [](binding::Params<std::string> names) { return LayerMask::GetMask(names.values); })
        .Note("new", "An empty mask (value 0).")
        .Note("value", "The mask's bits: bit n set means layer n is included.")
        .Note("NameToLayer",
              "The number of the named layer (from the physics_layers setting), or -1 when there is none.",
              std::vector<std::string>{"layerName"})
        .Note("LayerToName", "The name of layer number layer, or \"\" when it has none.",
              std::vector<std::string>{"layer"})
        .Note("GetMask", "The mask with the bits of every named layer set; unknown names add nothing.",
              std::vector<std::string>{"layerNames"});

    RegisterColliders(r);
    RegisterBodies(r);

    r.Value<RaycastHit2D>("Engine.RaycastHit2D")
        .Summary(
            "A 2D cast's hit. Casts and the hit-record fields of the motion components give nil when "
            "nothing was hit.")
        .ReadOnlyField("collider", &RaycastHit2D::collider)
        .ReadOnlyField("point", &RaycastHit2D::point)
        .ReadOnlyField("normal", &RaycastHit2D::normal)
        .ReadOnlyField("centroid", &RaycastHit2D::centroid)
        .ReadOnlyField("distance", &RaycastHit2D::distance)
        .ReadOnlyField("fraction", &RaycastHit2D::fraction)
        .Property("rigidbody", &RaycastHit2D::rigidbody)
        .Property("transform", &RaycastHit2D::transform);

    auto b = r.Class<Physics2DStatics>("Engine.Physics2D");
    b.Summary(
         "The 2D physics of the current world. Collider moves are taken in at each fixed step (or at "
         "once after SyncTransforms / with autoSyncTransforms).")
        .Constant("AllLayers", Physics2D::AllLayers)
        .Constant("DefaultRaycastLayers", Physics2D::DefaultRaycastLayers)
        .StaticProperty("gravity", &Physics2D::gravity, &Physics2D::SetGravity)
        .StaticProperty("queriesStartInColliders", &Physics2D::queriesStartInColliders,
                        &Physics2D::SetQueriesStartInColliders)
        .StaticProperty("queriesHitTriggers", &Physics2D::queriesHitTriggers,
                        &Physics2D::SetQueriesHitTriggers)
        .StaticProperty("autoSyncTransforms", &Physics2D::autoSyncTransforms,
                        &Physics2D::SetAutoSyncTransforms)
        .Static("IgnoreLayerCollision",
                [](int a, int c, std::optional<bool> ignore) {
                    Physics2D::IgnoreLayerCollision(a, c, ignore.value_or(true));
                })
        .Static("GetIgnoreLayerCollision", &Physics2D::GetIgnoreLayerCollision)
        .Static("SyncTransforms", &Physics2D::SyncTransforms)
        .Static("OverlapPoint",
                [](Vector2 p, std::optional<int> mask) {
                    return Physics2D::OverlapPoint(p, mask.value_or(Physics2D::DefaultRaycastLayers));
                })
        .Static("OverlapPoint", [](Vector3 p, std::optional<int> mask) {
            return Physics2D::OverlapPoint(p, mask.value_or(Physics2D::DefaultRaycastLayers));
        });
    AddCasts<Vector2, Vector2>(b);
    AddCasts<Vector3, Vector3>(b);
    AddCasts<Vector3, Vector2>(b);
    AddCasts<Vector2, Vector3>(b);
}

}  // namespace mrv::lua_engine
