// CS.Engine 2D physics: layers and masks, colliders, Rigidbody2D, Physics2D casts and their hit records.
// A cast that hits nothing returns nil, so `if hit then` reads as in the engine's own scripts.
#include <optional>

#include "binding/binding.h"
#include "engine/physics2d/colliders2d.h"
#include "engine/physics2d/layer_mask.h"
#include "engine/physics2d/physics2d.h"
#include "engine/physics2d/rigidbody2d.h"
#include "engine/scene/transform.h"
#include "engine_lua/lua_engine_parts.h"

namespace mrv::lua_engine {

namespace {
using engine::Physics2D;
using engine::RaycastHit2D;
using engine::Vector2;
using engine::Vector3;
using P = std::vector<std::string>;

// Pairs the text a script uses with the C++ value. These strings are part of the script interface,
// so changing one breaks scripts that use it, and a further direction needs its own entry to be
// reachable by name.
constexpr binding::EnumName<engine::CapsuleDirection2D> kCapsuleDirectionNames[] = {
    {"Vertical", engine::CapsuleDirection2D::Vertical},
    {"Horizontal", engine::CapsuleDirection2D::Horizontal},
};
// The names for Rigidbody2D's bodyType, handed to the registry in RegisterBodies. The same rule
// holds as for the capsule directions: the strings are what scripts spell.
constexpr binding::EnumName<engine::RigidbodyType2D> kBodyTypeNames[] = {
    {"Dynamic", engine::RigidbodyType2D::Dynamic},
    {"Kinematic", engine::RigidbodyType2D::Kinematic},
    {"Static", engine::RigidbodyType2D::Static},
};

// Turns a cast's result into an optional so that a miss reaches Lua as nil. The C++ cast returns a
// record by value even when nothing was hit, and in Lua everything except nil and false counts as
// true, so an unconverted miss would pass an "if hit then" test.
std::optional<RaycastHit2D> Hit(RaycastHit2D h) {
    // The record's own conversion to bool tells a hit from a miss; no field is compared here.
    if (!h) return std::nullopt;
    return h;
}

// An empty tag type that gives the static functions and properties of Engine.Physics2D a class to
// hang on. It holds no state; the settings live behind engine::Physics2D's own functions. It also
// fixes the builder type that AddCasts accepts.
struct Physics2DStatics {};

// Points are taken as Vector2 or Vector3 (z dropped), as the scripts pass transform positions.
template <class A, class B>
void AddCasts(binding::ClassBuilder<Physics2DStatics>& b) {
    // Copies x and y and drops z, so Vector3(1, 2, 7) becomes (1, 2); a Vector2 passes through
    // unchanged. Each binding below captures this helper by value, because the bindings are called
    // long after AddCasts has returned and a reference to the local would dangle.
    auto v2 = [](const auto& v) { return Vector2(v.x, v.y); };
    // Each argument count is its own overload, so a call that leaves out distance or mask uses the
    // defaults of Physics2D itself rather than values repeated here. The third number means
    // different things: in Raycast(o, d, 5) it is a distance, while in Linecast(s, e, 5) it is a
    // mask, with bits 0 and 2 set for layers 0 and 2. To give Raycast a mask, a script must give a
    // distance first.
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
            // The list goes back without passing through Hit: no hits means an empty list, not
            // nil. An empty table is true in Lua, so scripts have to check its length.
            return Physics2D::RaycastAll(v2(o), v2(d), dist, mask);
        });
}

// Collider2D is registered ahead of the five shapes that name it as their base, and the direction
// enum ahead of the capsule that uses it. Only the shapes are marked Creatable; the base carries
// the shared properties, so offset, isTrigger and density are bound once.
void RegisterColliders(binding::Registry& r) {
    r.Enum<engine::CapsuleDirection2D>("Engine.CapsuleDirection2D", kCapsuleDirectionNames);
    // attachedRigidbody is given a getter only, so scripts can read it but not assign it.
    // OverlapPoint has one overload for each vector type, which lets a script pass a transform
    // position directly. It answers from the last sync: after moving the object, the result still
    // reflects the old place until the next fixed step or a SyncTransforms call.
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
        .Method("OverlapPoint", [](const engine::Collider2D& c, Vector3 p) { return c.OverlapPoint(p); })
        .Note("offset",
              "The shape's centre relative to the object, in the object's local units (within +-1e6). A "
              "collider whose world shape reaches past +-1e6 (by its pose or scale) has no shape until it is "
              "back in range, said once.")
        .Note("isTrigger",
              "A trigger takes part in no contact; casts still hit it while Physics2D.queriesHitTriggers is "
              "on.")
        .Note("density",
              "Mass per unit area given to the attached Rigidbody2D (1 by default; negative is taken as 0; "
              "NaN, "
              "infinite or above 1e6 is refused with an error naming the object).")
        .Note("attachedRigidbody",
              "The Rigidbody2D on the object or a parent the collider moves with; nil when static.")
        .Note("OverlapPoint",
              "Whether a world point (z dropped) lies inside the collider's shapes as the physics scene last "
              "synced them; false for edges, which have no inside, and for a disabled collider.",
              P{"point"});
    // The size is the full extent, not half of it: a box of size (10, 1) with zero offset on an
    // unscaled object at y = -0.5 reaches from y = -1 to y = 0. Setting (-2, 3) counts as 2 x 3,
    // but a side of 0 lies below the lower limit and is refused.
    r.Class<engine::BoxCollider2D>("Engine.BoxCollider2D")
        .Base<engine::Collider2D>()
        .Creatable()
        .Property("size", &engine::BoxCollider2D::size, &engine::BoxCollider2D::SetSize)
        .Summary("A rectangle centred on offset, turned and scaled with its transform.")
        .Note(
            "size",
            "Width and height in local units (1 x 1 by default; negatives count as their size; each must be "
            "in [0.001, 100000], else it is refused with an error naming the object).");
    // The shape stays a circle under uneven scale, because one factor is used for both axes:
    // radius 0.5 on an object scaled (2, 3) gives 0.5 x 3 = 1.5 in the world.
    r.Class<engine::CircleCollider2D>("Engine.CircleCollider2D")
        .Base<engine::Collider2D>()
        .Creatable()
        .Property("radius", &engine::CircleCollider2D::radius, &engine::CircleCollider2D::SetRadius)
        .Summary(
            "A circle centred on offset; its radius scales with the larger of the transform's x and y scale.")
        .Note("radius",
              "The radius in local units (0.5 by default; a negative radius counts as its size; outside "
              "[0.001, "
              "100000] it is refused with an error naming the object).");
    // The size includes the round ends. The default 0.5 x 1 Vertical capsule has ends of radius
    // 0.25 and a straight part 1 - 0.5 = 0.5 long. Direction matters as much as size: 2 x 1 is a
    // real capsule when Horizontal but only a circle when Vertical.
    r.Class<engine::CapsuleCollider2D>("Engine.CapsuleCollider2D")
        .Base<engine::Collider2D>()
        .Creatable()
        .Property("size", &engine::CapsuleCollider2D::size, &engine::CapsuleCollider2D::SetSize)
        .Property("direction", &engine::CapsuleCollider2D::direction,
                  &engine::CapsuleCollider2D::SetDirection)
        .Summary(
            "Two half circles joined by a rectangle, along y (Vertical) or x (Horizontal); a capsule no "
            "longer "
            "than it is wide is a circle.")
        .Note("size", "Width and height of the whole capsule in local units (0.5 x 1 by default).")
        .Note("direction",
              "The axis the capsule runs along (an Engine.CapsuleDirection2D; Vertical by default).");
    // pointCount and edgeCount have no setter because both follow from points: a chain of three
    // points has two segments. The chain is not closed, so a loop needs its first point repeated
    // at the end.
    r.Class<engine::EdgeCollider2D>("Engine.EdgeCollider2D")
        .Base<engine::Collider2D>()
        .Creatable()
        .Property("points", &engine::EdgeCollider2D::points,
                  [](engine::EdgeCollider2D& e, std::vector<Vector2> p) {
                      // SetPoints reports a refusal by returning false, which a script would not
                      // notice, so it is raised here as an argument error. The list was taken by
                      // value and can be moved in.
                      if (!e.SetPoints(std::move(p)))
                          throw binding::ArgumentError("an edge needs at least two points");
                  })
        .Property("pointCount", &engine::EdgeCollider2D::pointCount)
        .Property("edgeCount", &engine::EdgeCollider2D::edgeCount)
        .Summary("An open chain of two-sided segments between consecutive points; it has no inside.")
        .Note("points",
              "The chain's points in local units, offset added (from (-0.5, 0) to (0.5, 0) by default); "
              "setting "
              "fewer than two raises an error and keeps the old ones.")
        .Note("pointCount", "How many points the chain has.")
        .Note("edgeCount", "How many segments the chain has (pointCount - 1).");
    // points is a view of path 0 only: assigning it on a polygon with three paths leaves paths 1
    // and 2 as they are. GetPath and SetPath treat a high index differently. Reading gives an
    // empty list and changes nothing, while SetPath(3, pts) on a polygon with one path adds empty
    // paths 1 and 2 and leaves pathCount at 4. A path with too few points is accepted and simply
    // gives no shape, unlike the edge collider's error.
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
        .Method("GetTotalPointCount", &engine::PolygonCollider2D::GetTotalPointCount)
        .Summary(
            "One or more closed paths in local units (a unit square by default); concave paths are split "
            "into "
            "convex pieces and paths of fewer than three points give no shape.")
        .Note("points", "Path 0's points (setting them replaces path 0).")
        .Note(
            "pathCount",
            "How many paths there are; setting it drops paths past the count or adds empty ones (0..65536).")
        .Note("GetPath", "A copy of the points of path index (from 0); empty when out of range.", P{"index"})
        .Note("SetPath",
              "Replaces the points of path index (from 0), adding empty paths up to it; a negative index is "
              "logged and ignored.",
              P{"index", "points"})
        .Note("GetTotalPointCount", "The number of points of all paths together.");
}

// Binds the body type and its enum. mass, position and rotation get no setter, so a script changes
// them indirectly: mass through the colliders' density and size, position through MovePosition,
// velocity or forces.
void RegisterBodies(binding::Registry& r) {
    using engine::Rigidbody2D;
    r.Enum<engine::RigidbodyType2D>("Engine.RigidbodyType2D", kBodyTypeNames);
    // Mass is density times area summed over the colliders: one 2 x 3 box at density 1 gives 6. A
    // force of 12 on that body accelerates it by 12 / 6 = 2 units per second squared, and only
    // during the next fixed step, so a steady push has to be repeated every step. Both mass and
    // AddForce depend on the body being in the physics scene; before that the mass reads 0 and the
    // force does nothing.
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
        .Method("AddForce", &Rigidbody2D::AddForce)
        .Note("bodyType",
              "Dynamic (gravity and contacts move it), Kinematic (only its velocity moves it) or Static (it "
              "does not move).")
        .Note("isKinematic", "Whether bodyType is Kinematic; setting false makes it Dynamic.")
        .Note("simulated", "Whether the body takes part in the physics at all (its colliders too).")
        .Note(
            "velocity",
            "Linear velocity in world units per second (NaN or beyond +-1e9 is refused with an error naming "
            "the object); a static body does not move and reads 0. A body whose transform is beyond +-1e6 "
            "waits, out of the simulation, until it is back in range.")
        .Note("angularVelocity",
              "Turning speed in degrees per second (anticlockwise positive; NaN or beyond +-1e9 is refused).")
        .Note("gravityScale", "How much of Physics2D.gravity acts on the body (1 by default; 0 floats).")
        .Note("freezeRotation", "Whether contacts leave the body's rotation alone.")
        .Note("mass",
              "The body's mass from its colliders' densities and areas; 0 until it is in the physics scene.")
        .Note("position",
              "The body's world position as the physics scene has it (the transform's before that).")
        .Note("rotation", "The body's angle about z in degrees as the physics scene has it.")
        .Note("MovePosition",
              "Moves the body to a world position in the next fixed step: a kinematic body travels there "
              "within that step and keeps its own velocity afterwards, others are placed there.",
              P{"position"})
        .Note("AddForce",
              "Pushes the body's centre with a force (mass x units per second squared) during the next fixed "
              "step; nothing before the body is in the physics scene (NaN or beyond +-1e9 is refused).",
              P{"force"});
}

}  // namespace

// The one function here visible to the rest of the program; the helpers above are local to this
// source. It goes from the layer mask through colliders and bodies to the hit record and the
// casts, so the types a hit hands out are registered before the hit itself.
void RegisterPhysics2D(binding::Registry& r) {
    using engine::LayerMask;
    // A layer number and a mask are easy to mix up, since both are plain integers in a cast. If
    // two named layers are 3 and 5, GetMask gives 8 + 32 = 40, while NameToLayer gives just 3,
    // which read as a mask means layers 0 and 1. GetMask takes any number of names through Params;
    // if none of them is known the result is 0, which selects no layer.
    r.Value<LayerMask>("Engine.LayerMask")
        .Summary("A set of the 32 layers as bits, for filtering casts and overlaps.")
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

    // Collider2D's attachedRigidbody already refers to Rigidbody2D here, one call before
    // RegisterBodies registers that class.
    RegisterColliders(r);
    RegisterBodies(r);

    // The fields are read-only, so a script cannot alter a hit it was given. rigidbody and
    // transform are bound as properties because they are obtained through functions rather than
    // stored in the record. For a ray from (1, 2) straight down with distance 5 onto a face at y =
    // 0, point is (1, 0), normal (0, 1), distance 2 and fraction 2 / 5 = 0.4.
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
        .Property("transform", &RaycastHit2D::transform)
        .Note("collider", "The collider hit.")
        .Note("point",
              "Where the cast met the collider, in world units (the cast's start when it started inside).")
        .Note("normal",
              "The unit surface normal at point; against the cast direction for a cast that started inside.")
        .Note("centroid", "The cast's origin moved to the hit; equals point for ray and line casts.")
        .Note("distance", "From the cast's start to point, in world units.")
        .Note("fraction", "distance as a part (0..1) of the cast's length.")
        .Note("rigidbody", "The Rigidbody2D the hit collider moves with; nil for a static collider.")
        .Note("transform", "The hit collider's transform.");

    // Kept in a variable because AddCasts needs the same builder, by reference, after the chain
    // below. The notes for Raycast, Linecast and RaycastAll are therefore attached before those
    // functions are bound, and one note serves all overloads of a name.
    auto b = r.Class<Physics2DStatics>("Engine.Physics2D");
    // The static properties are settings shared by all scripts, so turning queriesHitTriggers off
    // for one cast affects the others until it is set back. AllLayers is -1 because that has all
    // 32 bits set; leaving out layer 2 clears the bit worth 4. The example positions the object
    // before adding its collider; moving it afterwards would call for SyncTransforms before the
    // cast.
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
                    // An omitted third argument means true, so the two-argument call switches
                    // contacts between the layers off. The optional keeps "left out" apart from an
                    // explicit false, which switches them on again.
                    Physics2D::IgnoreLayerCollision(a, c, ignore.value_or(true));
                })
        .Static("GetIgnoreLayerCollision", &Physics2D::GetIgnoreLayerCollision)
        .Static("SyncTransforms", &Physics2D::SyncTransforms)
        .Static("OverlapPoint",
                [](Vector2 p, std::optional<int> mask) {
                    // Only a missing mask falls back to the default. An explicit 0 is passed on as
                    // it is and selects no layer.
                    return Physics2D::OverlapPoint(p, mask.value_or(Physics2D::DefaultRaycastLayers));
                })
        .Static("OverlapPoint",
                [](Vector3 p, std::optional<int> mask) {
                    // The point is handed over as a Vector3, without the helper AddCasts uses; the
                    // mask is handled as in the Vector2 overload.
                    return Physics2D::OverlapPoint(p, mask.value_or(Physics2D::DefaultRaycastLayers));
                })
        .Note("AllLayers", "The mask of every layer (-1).")
        .Note("DefaultRaycastLayers",
              "Every layer but \"Ignore Raycast\" (2): the mask casts use when given none.")
        .Note("gravity",
              "The world's gravity in units per second squared ((0, -9.81) by default; NaN is ignored).")
        .Note("queriesStartInColliders",
              "Whether a cast that starts inside a collider hits it at distance 0 (on by default).")
        .Note("queriesHitTriggers", "Whether casts and OverlapPoint see trigger colliders (on by default).")
        .Note("autoSyncTransforms",
              "Whether every cast first takes in the transform moves since the last sync (off by default).")
        .Note("IgnoreLayerCollision",
              "Makes bodies on the two layers (0..31) pass through each other, or collide again with ignore "
              "false; casts are not affected, other layer numbers are logged and ignored.",
              P{"layer1", "layer2", "ignore"})
        .Note("GetIgnoreLayerCollision",
              "Whether contacts between the two layers are ignored (false out of 0..31).",
              P{"layer1", "layer2"})
        .Note("SyncTransforms",
              "Takes in every collider and body move now instead of at the next fixed step.")
        .Note("OverlapPoint",
              "A collider on a layer in layerMask (default DefaultRaycastLayers) whose shape contains the "
              "point (z dropped).",
              P{"point", "layerMask"}, "the collider, or nil.")
        .Note(
            "Raycast",
            "Casts from origin along direction (any length) for distance units (default unbounded; cut at "
            "1e6) "
            "against the layers in layerMask (default DefaultRaycastLayers); Vector2 or Vector3 (z dropped).",
            P{"origin", "direction", "distance", "layerMask"},
            "the closest hit, or nil (also for a zero direction unless the origin is inside a collider).")
        .Note("Linecast",
              "Casts from startPoint to endPoint against the layers in layerMask (default "
              "DefaultRaycastLayers).",
              P{"startPoint", "endPoint", "layerMask"}, "the closest hit, or nil.")
        .Note("RaycastAll", "Casts like Raycast but collects every collider the ray meets.",
              P{"origin", "direction", "distance", "layerMask"},
              "the hits closest first, an empty table for none.")
        .Example(R"(local E = CS.Engine
local go = E.GameObject("ground")
go.transform.position = E.Vector3(0, -0.5, 0)
go:AddComponent(E.BoxCollider2D).size = E.Vector2(10, 1)  -- top face at y = 0
local hit = E.Physics2D.Raycast(E.Vector2(1, 2), E.Vector2.down, 5)
assert(hit and hit.collider.gameObject == go)
assert(math.abs(hit.distance - 2) < 1e-5 and hit.normal.y == 1)
assert(E.Physics2D.Raycast(E.Vector2(1, 2), E.Vector2.up, 5) == nil)  -- nothing above: nil)");
    // The four calls cover every pairing of Vector2 and Vector3 for the two vector arguments. Each
    // adds eight signatures (three Raycast, two Linecast, three RaycastAll), 32 in all, so a new
    // cast form added in AddCasts appears in all four pairings.
    AddCasts<Vector2, Vector2>(b);
    // Serves calls made straight from transforms, such as a Linecast between two objects'
    // positions.
    AddCasts<Vector3, Vector3>(b);
    // Serves a transform position as origin with a flat direction such as Vector2.down.
    AddCasts<Vector3, Vector2>(b);
    // The reverse mix, for example a Vector2 origin with a transform's right axis as direction.
    AddCasts<Vector2, Vector3>(b);
}

}  // namespace mrv::lua_engine
