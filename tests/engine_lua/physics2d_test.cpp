// CS.Engine 2D physics as the scripts use it: layers, colliders following their transforms, casts with
// hit records that are nil when nothing was hit, the layer collision matrix, and bodies in the fixed steps.
#include <string>
#include <vector>

#include "engine/base/debug.h"
#include "engine/physics2d/layer_mask.h"
#include "lua_fixture.h"

namespace {

class Physics2DLua : public EngineLuaTest {
  protected:
    // The layers are named before the script runs because MAP is worked out once, from the name,
    // when the chunk loads: layer 9 gives the mask 1 << 9 = 512. Box puts its object on Map unless
    // it is given another layer, and Down casts against Map alone, so colliders on other layers
    // are invisible to it.
    Physics2DLua() {
        engine::LayerMask::SetLayerName(9, "Map");
        engine::LayerMask::SetLayerName(10, "EdgeCollider");
        Run(R"(
            E = CS.Engine
            MAP = E.LayerMask.GetMask('Map')
            function Box(name, x, y, w, h, layer)
                local go = E.GameObject(name)
                go.layer = layer or E.LayerMask.NameToLayer('Map')
                go.transform.position = E.Vector3(x, y, 0)
                local box = go:AddComponent(E.BoxCollider2D)
                box.size = E.Vector2(w, h)
                return box
            end
            function Down(x, y, len) return E.Physics2D.Raycast(E.Vector2(x, y), E.Vector2.down, len, MAP) end
        )");
    }
    // Layer names are set through static calls, so they are reset here to keep them from leaking
    // into later tests.
    ~Physics2DLua() override { engine::LayerMask::ResetLayerNames(); }
};

TEST_F(Physics2DLua, LayersAndMasks) {
    // A mask has one bit for each layer: 512 for Map plus 1024 for EdgeCollider is 1536. An
    // unknown name gives layer -1 but an empty mask. The collision matrix is symmetric, so
    // ignoring (6, 8) also shows as (8, 6). The rows run in order, and a later one turns that pair
    // back on. Layer 40 is beyond the 32 layers and reads as not ignored.
    const struct {
        const char* expr;
        const char* expected;
    } cases[] = {
        {"E.LayerMask.NameToLayer('Map')", "9"},
        {"E.LayerMask.NameToLayer('Default')", "0"},
        {"E.LayerMask.NameToLayer('Nope')", "-1"},
        {"E.LayerMask.LayerToName(10)", "EdgeCollider"},
        {"E.LayerMask.GetMask('Map', 'EdgeCollider')", "1536"},
        {"E.LayerMask.GetMask('Nope')", "0"},
        {"E.Physics2D.GetIgnoreLayerCollision(6, 8)", "false"},
        {"(function() E.Physics2D.IgnoreLayerCollision(6, 8) return E.Physics2D.GetIgnoreLayerCollision(8, "
         "6) end)()",
         "true"},
        {"(function() E.Physics2D.IgnoreLayerCollision(6, 8, false) return "
         "E.Physics2D.GetIgnoreLayerCollision(6, 8) end)()",
         "false"},
        {"E.Physics2D.GetIgnoreLayerCollision(6, 40)", "false"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expr);
        EXPECT_EQ(Eval(c.expr), c.expected);
    }
}

TEST_F(Physics2DLua, RaycastHitRecordsAndMisses) {
    // The ray from y = 2 meets the ground's top at y = 0, so the distance is 2 and the fraction 2
    // / 5 = 0.4; a length of 1.5 ends at y = 0.5, above it. The wall is centred on x = 3 and 1
    // wide, so its left face is at 2.5: a line to x = 2 stops short of it and one to 2.6 crosses
    // it. With queriesStartInColliders off, the short cast from y = -0.9 to -0.95 stays within the
    // ground and finds nothing. The flag is turned on again for the casts that follow.
    Run(R"(
        ground = Box('ground', 0, -0.5, 10, 1)          -- top at y = 0
        wall = Box('wall', 3, 1, 1, 2, 10)               -- on EdgeCollider
        local hit = Down(1, 2, 5)
        assert(hit, 'the ground is below')
        assert(hit.collider == ground and hit.transform == ground.transform)
        assert(math.abs(hit.point.y) < 1e-6 and hit.point.x == 1)
        assert(hit.normal.y == 1 and hit.normal.x == 0)
        assert(math.abs(hit.distance - 2) < 1e-6 and math.abs(hit.fraction - 0.4) < 1e-6)
        assert(Down(1, 2, 1.5) == nil, 'too short')
        assert(Down(20, 2, 5) == nil, 'beside the ground')
        assert(E.Physics2D.Raycast(E.Vector2(0, 1), E.Vector2.right, 10, MAP) == nil, 'the wall is not on Map')
        local w = E.Physics2D.Raycast(E.Vector3(0, 1, 7), E.Vector2.right, 10, E.LayerMask.GetMask('EdgeCollider'))
        assert(w.collider == wall and math.abs(w.point.x - 2.5) < 1e-6 and w.normal.x == -1)
        -- a line cast is a ray with both ends; default masks see every layer
        assert(E.Physics2D.Linecast(E.Vector2(0, 1), E.Vector2(2, 1)) == nil)
        assert(E.Physics2D.Linecast(E.Vector2(0, 1), E.Vector2(2.6, 1)).collider == wall)
        -- the closest hit wins; RaycastAll gives every one, closest first
        Box('upper', 1, -0.25, 1, 0.5)
        assert(#E.Physics2D.RaycastAll(E.Vector2(1, 2), E.Vector2.down, 5, MAP) == 2)
        -- a cast that starts inside a collider hits it at distance 0
        local inside = Down(1, -0.2, 1)
        assert(inside and inside.distance == 0 and inside.fraction == 0 and math.abs(inside.point.y + 0.2) < 1e-6)
        E.Physics2D.queriesStartInColliders = false
        assert(Down(0, -0.9, 0.05) == nil)
        E.Physics2D.queriesStartInColliders = true
        -- infinite distance and a zero direction are fine
        assert(E.Physics2D.Raycast(E.Vector2(1, 2), E.Vector2.down, math.huge, MAP))
        assert(E.Physics2D.Raycast(E.Vector2(1, 2), E.Vector2.zero, 5, MAP) == nil)
        assert(E.Physics2D.OverlapPoint(E.Vector2(-4, -0.5), MAP) == ground)
    )");
}

TEST_F(Physics2DLua, CollidersFollowTheirTransformsAtTheFixedStep) {
    // A transform change waits for the next fixed step or SyncTransforms, whereas changing size,
    // enabled or the active state acts on the very next cast. After scaling and turning, the box
    // is 2 x 3 = 6 high around y = -0.5, so its top is at 2.5. With size (4, 2) it is 4 x 3 = 12
    // high and its top is at -0.5 + 6 = 5.5.
    Run(R"(
        ground = Box('ground', 0, -0.5, 2, 1)
        ground.transform.position = E.Vector3(10, -0.5, 0)
        assert(Down(0, 1, 5), 'moves are taken in at the next fixed step')
        E.Physics2D.SyncTransforms()
        assert(Down(0, 1, 5) == nil and Down(10, 1, 5))
        ground.transform.localScale = E.Vector3(3, 1, 1)   -- now 6 wide
        ground.transform.rotation = E.Quaternion.Euler(0, 0, 90)  -- and 1 wide, 6 high
        E.Physics2D.SyncTransforms()
        local top = Down(10, 5, 10)
        assert(top and math.abs(top.point.y - 2.5) < 1e-5, tostring(top and top.point))
        ground.size = E.Vector2(4, 2)                     -- a field change rebuilds at once: 12 high
        assert(math.abs(Down(10, 8, 10).point.y - 5.5) < 1e-5)
        ground.enabled = false
        assert(Down(10, 5, 10) == nil)
        ground.enabled = true
        ground.gameObject:SetActive(false)
        assert(Down(10, 5, 10) == nil)
        ground.gameObject:SetActive(true)
        assert(Down(10, 5, 10))
        E.Object.DestroyImmediate(ground.gameObject)
        assert(Down(10, 5, 10) == nil)
    )");
}

// Only colliders whose transform changed are re-synced: the change must reach them through parents, and
// one that leaves the scene (disabled, destroyed) with a move pending must neither be synced nor lost.
TEST_F(Physics2DLua, MovesReachCollidersThroughParentsAndSurviveLeaving) {
    // The 200 still boxes start at x = 103, clear of the probes between 0 and 70, and stand for
    // the colliders that a sync must leave alone. The child keeps its local place at x = 0, so
    // moving the parent to 30 puts it at 30. Enabling it again at 50 shows at once, without a
    // sync, so it must be built from the current transform and not from the pose it had when it
    // left.
    Run(R"(
        for i = 1, 200 do Box('still' .. i, i * 3 + 100, -0.5, 2, 1) end
        local parent = E.GameObject('parent')
        child = Box('child', 0, -0.5, 2, 1)
        child.transform:SetParent(parent.transform, true)
        parent.transform.position = E.Vector3(20, 0, 0)
        parent.transform.position = E.Vector3(30, 0, 0)   -- twice before the step: one pending entry
        E.Physics2D.SyncTransforms()
        assert(Down(0, 1, 5) == nil and Down(30, 1, 5), 'a parent move reaches the child collider')
        assert(Down(103, 1, 5), 'the unmoved ones stay')
        -- Moved, then disabled before the step; moved again while out; back in at its new place.
        child.transform.position = E.Vector3(40, -0.5, 0)
        child.enabled = false
        E.Physics2D.SyncTransforms()
        assert(Down(40, 1, 5) == nil and Down(30, 1, 5) == nil)
        child.transform.position = E.Vector3(50, -0.5, 0)
        child.enabled = true
        assert(Down(50, 1, 5) and Down(40, 1, 5) == nil)
        -- Moved, then destroyed with its object before the step.
        child.transform.position = E.Vector3(60, -0.5, 0)
        E.Object.DestroyImmediate(parent)
        E.Physics2D.SyncTransforms()
        assert(Down(60, 1, 5) == nil and Down(50, 1, 5) == nil)
        -- A collider taken off its parent keeps the pose it had and follows its new chain.
        local holder = E.GameObject('holder')
        lone = Box('lone', 0, -0.5, 2, 1)
        lone.transform:SetParent(holder.transform, true)
        lone.transform:SetParent(nil, true)
        holder.transform.position = E.Vector3(70, 0, 0)
        E.Physics2D.SyncTransforms()
        assert(Down(0, 1, 5) and Down(70, 1, 5) == nil)
    )");
    // Here the ordinary fixed steps do the syncing in place of SyncTransforms, and they must leave
    // the detached box at 0 and the first still box at 103 where they were.
    world.RunFrames(2);
    EXPECT_EQ(Eval("Down(0, 1, 5) ~= nil and Down(103, 1, 5) ~= nil"), "true");
}

TEST_F(Physics2DLua, ColliderKinds) {
    // The kinds stand 10 apart so that each vertical ray meets one shape. The edge's second
    // segment runs from (0, 1) to (1, 0), which is y = 0.5 at x = 0.5. The capsule has radius 0.25
    // with its upper arc centred on y = 0.25, so 0.2 off the axis its surface is at 0.25 + 0.15 =
    // 0.40. On the L shape, the ray at 21.5 has to reach y = 1: a convex hull would stop it at
    // 1.5, in the notch. The circle's top is its offset plus its radius, 1 + 2 = 3.
    Run(R"(
        local function Make(kind, x)
            local go = E.GameObject(kind)
            go.layer = E.LayerMask.NameToLayer('Map')
            go.transform.position = E.Vector3(x, 0, 0)
            return go:AddComponent(E[kind])
        end
        local edge = Make('EdgeCollider2D', 0)
        edge.points = { E.Vector2(-1, 0), E.Vector2(0, 1), E.Vector2(1, 0) }
        assert(edge.pointCount == 3 and edge.edgeCount == 2)
        assert(math.abs(Down(0.5, 3, 5).point.y - 0.5) < 1e-5, 'slope of the second segment')
        assert(Down(-0.5, -1, 5) == nil, 'edges have no inside: a cast from below upwards...')
        assert(E.Physics2D.Raycast(E.Vector2(-0.5, -1), E.Vector2.up, 5, MAP).normal.y < 0, '...hits the underside')
        assert(not pcall(function() edge.points = { E.Vector2(0, 0) } end))

        local cap = Make('CapsuleCollider2D', 10)
        assert(cap.size.x == 0.5 and cap.size.y == 1 and cap.direction == E.CapsuleDirection2D.Vertical)
        assert(math.abs(Down(10, 3, 5).point.y - 0.5) < 1e-5, 'round top')
        assert(math.abs(Down(10.2, 3, 5).point.y - (0.25 + math.sqrt(0.25 ^ 2 - 0.2 ^ 2))) < 1e-4)

        local poly = Make('PolygonCollider2D', 20)
        -- an L shape (concave): split into convex pieces
        poly.points = { E.Vector2(0, 0), E.Vector2(2, 0), E.Vector2(2, 1), E.Vector2(1, 1), E.Vector2(1, 2), E.Vector2(0, 2) }
        assert(math.abs(Down(20.5, 5, 10).point.y - 2) < 1e-5 and math.abs(Down(21.5, 5, 10).point.y - 1) < 1e-5)
        -- degenerate paths give no shape and no crash
        poly.points = { E.Vector2(0, 0), E.Vector2(1, 1), E.Vector2(2, 2) }
        assert(Down(21, 5, 10) == nil)
        poly:SetPath(1, { E.Vector2(0, 0), E.Vector2(0, 0), E.Vector2(0, 0) })
        assert(poly.pathCount == 2 and Down(21, 5, 10) == nil)

        local circle = Make('CircleCollider2D', 30)
        circle.radius = 2
        circle.offset = E.Vector2(0, 1)
        assert(math.abs(Down(30, 5, 10).point.y - 3) < 1e-5)
    )");
}

TEST_F(Physics2DLua, BodiesMoveInTheFixedSteps) {
    Run(R"(
        Box('ground', 0, -0.5, 20, 1)
        local go = E.GameObject('crate')
        go.transform.position = E.Vector3(0, 3, 5)
        crate = go:AddComponent(E.BoxCollider2D)
        body = go:AddComponent(E.Rigidbody2D)
        assert(crate.attachedRigidbody == body and body.bodyType == E.RigidbodyType2D.Dynamic)
        kin = E.GameObject('platform'):AddComponent(E.Rigidbody2D)
        kin.bodyType = E.RigidbodyType2D.Kinematic
        kin.velocity = E.Vector2(2, 0)
    )");
    world.RunFrames(1);  // 1/50 s: one fixed step
    // Gravity over one step: -9.81 x 0.02 = -0.1962.
    EXPECT_EQ(Eval("string.format('%.4f', body.velocity.y)"), "-0.1962");
    // The step updates the velocity first and then moves with it: 3 - 0.1962 x 0.02 = 2.9961. The
    // physics is 2-D, so writing the pose back must keep the transform's z of 5.
    EXPECT_EQ(Eval("string.format('%.4f %.1f', crate.transform.position.y, crate.transform.position.z)"),
              "2.9961 5.0");
    // The kinematic body ignores gravity and moves by its velocity alone: 2 x 0.02 = 0.04.
    EXPECT_EQ(Eval("string.format('%.2f', kin.transform.position.x)"), "0.04");
    // Three seconds leave ample time to land, as the crate falls 2.5 units in about 0.7 s, and
    // then to settle.
    world.RunFrames(150);
    // the crate rests on the ground (its half height above the top, within the engine's skin)
    EXPECT_EQ(Eval("math.abs(crate.transform.position.y - 0.5) < 0.02"), "true");
    EXPECT_EQ(Eval("math.abs(body.velocity.y) < 0.01"), "true");
    // 151 steps of 0.04 since the start make 6.04.
    EXPECT_EQ(Eval("string.format('%.2f', kin.transform.position.x)"), "6.04");
    // a body on an ignored layer pair falls through
    Run(R"(
        E.Physics2D.IgnoreLayerCollision(0, 9)
        crate.transform.position = E.Vector3(0, 0.5, 0)
    )");
    // The crate is on layer 0 and the ground on 9, the pair just ignored. One second of free fall
    // is about 5 units, which takes it from 0.5 to well below -1.
    world.RunFrames(50);
    EXPECT_EQ(Eval("crate.transform.position.y < -1"), "true");
}

// MovePosition ends on the target: a kinematic body goes there through one step's velocity and then keeps
// the velocity it had; a dynamic one is placed there.
TEST_F(Physics2DLua, MovePositionEndsOnTheTarget) {
    // The lift needs 1 unit in 0.02 s, a velocity of 50 for that one step. The drifter already has
    // a velocity of its own, which must not add to the move. The dynamic body has no gravity, so
    // it can be compared with its target exactly.
    Run(R"(
        kin = E.GameObject('lift'):AddComponent(E.Rigidbody2D)
        kin.bodyType = E.RigidbodyType2D.Kinematic
        kin:MovePosition(E.Vector2(1, 0))
        drifting = E.GameObject('drifter'):AddComponent(E.Rigidbody2D)
        drifting.isKinematic = true
        drifting.velocity = E.Vector2(0, 1)
        drifting:MovePosition(E.Vector2(2, 0))
        dyn = E.GameObject('crate'):AddComponent(E.Rigidbody2D)
        dyn.gravityScale = 0
        dyn:MovePosition(E.Vector2(-3, 4))
    )");
    world.RunFrames(1);
    EXPECT_EQ(Eval("string.format('%.3f %.3f', kin.position.x, kin.transform.position.x)"), "1.000 1.000");
    // y is still 0: during the step of the move, the drifter's own velocity of (0, 1) is not
    // applied.
    EXPECT_EQ(Eval("string.format('%.3f %.3f', drifting.position.x, drifting.position.y)"), "2.000 0.000");
    EXPECT_EQ(Eval("string.format('%.3f %.3f', dyn.position.x, dyn.position.y)"), "-3.000 4.000");
    world.RunFrames(10);  // 0.2 s later
    // The velocity used for the move is gone after its step; had it stayed, the lift would have
    // travelled 10 more units by now.
    EXPECT_EQ(Eval("string.format('%.3f %.3f', kin.transform.position.x, kin.velocity.x)"), "1.000 0.000");
    // The drifter's velocity is back after the move: ten steps at 1 unit a second add 0.2 to y.
    EXPECT_EQ(Eval("string.format('%.3f %.3f %.3f', drifting.position.x, drifting.position.y, "
                   "drifting.velocity.y)"),
              "2.000 0.200 1.000");
}

// What Box2D would assert on or turn into NaN never reaches it: each refused value logs one error naming
// the object and keeps the old value, and the bodies beside a refused one stay finite.
class Physics2DRange : public Physics2DLua {
  protected:
    Physics2DRange() {
        // The callback captures this and records messages of every log type, not just errors, so a
        // stray warning would also upset the counts below.
        listener = engine::Debug::AddLogListener(
            [this](const std::string& text, const std::string&, engine::LogType) { errors.push_back(text); });
    }
    // The listener is removed before the members are destroyed; left in place, a later message
    // would be written to a vector that no longer exists.
    ~Physics2DRange() override { engine::Debug::RemoveLogListener(listener); }
    // Counts the messages that contain the part. A message counts once however often the part
    // occurs in it, since each comparison adds 0 or 1.
    int Logged(const std::string& part) const {
        int n = 0;
        for (const auto& e : errors) n += e.find(part) != std::string::npos;
        return n;
    }
    uint64_t listener = 0;
    std::vector<std::string> errors;
};

TEST_F(Physics2DRange, OutOfRangeValuesAreRefusedWithTheObjectNamed) {
    // Boss takes the bad values, while three crates at x = 2, 4 and 6 share its world and show
    // whether a bad value spreads. The ground reaches from -20 to 20, so all of them have
    // something to land on.
    Run(R"(
        Box('ground', 0, -0.5, 40, 1)
        function Body(name, x)
            local go = E.GameObject(name)
            go.transform.position = E.Vector3(x, 2, 0)
            return go:AddComponent(E.Rigidbody2D), go
        end
        rb, boss = Body('Boss', 0)
        circle = boss:AddComponent(E.CircleCollider2D)
        neighbours, boxes = {}, {}
        for i = 1, 3 do
            local b, go = Body('Crate' .. i, i * 2)
            boxes[i] = go:AddComponent(E.BoxCollider2D)
            neighbours[i] = b
        end
    )");
    // Rows run in order on the same objects, so each check also relies on the rows before it
    // having left the old values alone. The rows with 0/0 match the text before the number,
    // because the way NaN is printed differs between platforms.
    const struct {
        const char* statement;
        const char* check;   // true after the statement: the old value kept
        const char* logged;  // part of the one error line
    } cases[] = {
        {"circle.radius = 1e20", "circle.radius == 0.5", "CircleCollider2D on \"Boss\": radius 1e+20"},
        {"circle.radius = 0/0", "circle.radius == 0.5", "CircleCollider2D on \"Boss\": radius"},
        {"circle.radius = 0", "circle.radius == 0.5", "outside [0.001, 100000]"},
        // Mass and inertia underflow: the fuzzer's NaN.
        {"circle.radius = -1.6e-23", "circle.radius == 0.5", "radius -1.6e-23 is outside"},
        {"circle.density = 1e-30", "circle.density == 1", "density 1e-30 is neither 0 nor in"},
        {"circle.offset = E.Vector2(1e30, 0)", "circle.offset.x == 0",
         "CircleCollider2D on \"Boss\": offset"},
        {"circle.density = 1/0", "circle.density == 1", "CircleCollider2D on \"Boss\": density inf"},
        {"rb.velocity = E.Vector2(1e10, 0)", "rb.velocity.x == 0", "Rigidbody2D on \"Boss\": velocity"},
        {"rb.velocity = E.Vector2(0/0, 0)", "rb.velocity.x == 0", "Rigidbody2D on \"Boss\": velocity"},
        {"rb.angularVelocity = 1/0", "rb.angularVelocity == 0", "Rigidbody2D on \"Boss\": angularVelocity"},
        {"rb:AddForce(E.Vector2(0, -1e30))", "rb.velocity.y == 0", "Rigidbody2D on \"Boss\": AddForce"},
        {"rb:MovePosition(E.Vector2(2e6, 0))", "rb.position.x == 0", "Rigidbody2D on \"Boss\": MovePosition"},
        {"boxes[1].size = E.Vector2(1, 1e30)", "boxes[1].size.y == 1",
         "BoxCollider2D on \"Crate1\": size (1, 1e+30)"},
        {"poly = E.GameObject('Wall'):AddComponent(E.PolygonCollider2D); "
         "poly:SetPath(0, {E.Vector2(-1e30, -1e30), E.Vector2(1e30, -1e30), E.Vector2(0, 1e30)})",
         "poly:GetPath(0)[1].x == -0.5", "PolygonCollider2D on \"Wall\": SetPath: point (-1e+30, -1e+30)"},
    };
    // The loop runs no frames, so gravity has not yet acted and the velocity and position checks
    // can compare with exactly 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        // Messages are dropped before each statement so that the counts below belong to this row
        // alone.
        errors.clear();
        Run(c.statement);
        EXPECT_EQ(Eval(c.check), "true");
        EXPECT_EQ(Logged(c.logged), 1) << (errors.empty() ? "(nothing logged)" : errors.back());
        // Together with the count above, this means that the expected message is the one thing
        // logged: a refused value must not set off a second complaint elsewhere.
        EXPECT_EQ(errors.size(), 1u);
    }

    // A shape far from its body's origin for its size (the fuzzer's Box2D assertion on the inertia): left
    // out with one error, the body stays usable.
    errors.clear();
    Run("far = E.GameObject('Far'); farBody = far:AddComponent(E.Rigidbody2D); "
        "farBox = far:AddComponent(E.BoxCollider2D); farBox.offset = E.Vector2(625000, 0)");
    // The shape is left out on both steps, but the message may appear once.
    world.RunFrames(2);
    EXPECT_EQ(Logged("BoxCollider2D on \"Far\": a piece of its shape lies"), 1);
    // NaN is not equal to itself, so comparing the value with itself is true for any number and
    // false for NaN.
    EXPECT_EQ(Eval("farBody.velocity.y == farBody.velocity.y"), "true");

    // A pose or scale beyond the range (from a script or a map) leaves the shape out and the body waiting,
    // said once however many steps it stays there.
    errors.clear();
    // The collider multiplies its size by the scale, so a radius that is valid on its own still
    // ends up out of range. The transform accepts the value, which is why the check falls to the
    // physics step.
    Run("boss.transform.localScale = E.Vector3(1e25, 1e25, 1)");
    world.RunFrames(5);
    EXPECT_EQ(Logged("CircleCollider2D on \"Boss\": its position (0, "), 1);
    // The scale is put right and the position broken in one go, so the complaint now comes from
    // the body and not from the collider. The list is not cleared in between; the two messages are
    // told apart by their text.
    Run("boss.transform.localScale = E.Vector3(1, 1, 1); boss.transform.position = E.Vector3(1e30, 2, 0)");
    world.RunFrames(5);
    EXPECT_EQ(Logged("Rigidbody2D on \"Boss\": its position (1e+30, 2)"), 1);
    EXPECT_EQ(Eval("boss.transform.position.x > 9e29"), "true");  // the step does not move it
    Run("boss.transform.position = E.Vector3(0, 2, 0)");
    // Two seconds are enough to fall from y = 2 and settle. The wall's square is centred on the
    // origin with its top at 0.5, so the circle of radius 0.5 comes to rest with its centre at 1.
    world.RunFrames(100);
    // Back in range, it falls and lands (on the wall's unit square, which kept its default path) like its
    // neighbours on the ground; nothing anywhere turned NaN.
    EXPECT_EQ(Eval("math.abs(boss.transform.position.y - 1) < 0.05"), "true")
        << Eval("boss.transform.position");
    // Starts at 1 because the index goes into a Lua table.
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        std::string b = "neighbours[" + std::to_string(i) + "]";
        // The crates rest half their height above the ground's top at 0. Comparing the velocity
        // with itself rules out NaN, which would otherwise have spread from Boss through the
        // shared solver.
        EXPECT_EQ(Eval("math.abs(" + b + ".position.y - 0.5) < 0.05 and " + b + ".velocity.y == " + b +
                       ".velocity.y"),
                  "true");
    }
}

}  // namespace
