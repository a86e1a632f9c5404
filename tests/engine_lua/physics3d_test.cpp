// CS.Engine 3D ray casts as the scripts use them: BoxColliders that follow their transforms (rotation and
// scale included), the nearest hit within the distance on the masked layers, triggers, disabled colliders
// and rays starting inside a box passed over; the hit record comes back as a second result.
#include "lua_fixture.h"

namespace {

class Physics3DLua : public EngineLuaTest {
  protected:
    Physics3DLua() {
        Run(R"(
            E = CS.Engine
            function Box(name, x, y, z, layer)
                local go = E.GameObject(name)
                go.layer = layer or 0
                go.transform.position = E.Vector3(x, y, z)
                return go:AddComponent(E.BoxCollider)
            end
            -- Along +z from the camera side: A (z 9..11) on Default, C (z 19..21) on layer 9, a trigger at
            -- z 4.5..5.5 and a disabled box at z 2.5..3.5 in front of both.
            A = Box('A', 0, 0, 10); A.size = E.Vector3(2, 2, 2)
            C = Box('C', 0, 0, 20, 9); C.size = E.Vector3(2, 2, 2)
            T = Box('T', 0, 0, 5); T.isTrigger = true
            D = Box('D', 0, 0, 3); D.enabled = false
            -- B: a unit box stretched to 2 along its own x, turned 90 degrees about y, so its long side
            -- lies along world z (x 9.5..10.5, z -1..1).
            B = Box('B', 10, 0, 0)
            B.transform.localScale = E.Vector3(2, 1, 1)
            B.transform.eulerAngles = E.Vector3(0, 90, 0)
            -- Three decimals, no negative zero.
            local function R(v) v = math.floor(v * 1000 + 0.5) / 1000 if v == 0 then v = 0 end return v end
            function Show(ok, hit)
                if not ok then return 'miss' end
                return string.format('%s %.3f (%.3f %.3f %.3f) (%.3f %.3f %.3f)', hit.collider.gameObject.name,
                    R(hit.distance), R(hit.point.x), R(hit.point.y), R(hit.point.z), R(hit.normal.x),
                    R(hit.normal.y), R(hit.normal.z))
            end
            function Cast(o, d, dist, mask)
                return Show(E.Physics.Raycast(E.Ray(o, d), dist, mask))
            end
            V = E.Vector3
        )");
    }
};

TEST_F(Physics3DLua, TableOfRays) {
    const struct {
        const char* cast;
        const char* expected;
    } cases[] = {
        // Front face of the nearer box; the trigger and the disabled box before it are passed over.
        {"V(0, 0, 0), V(0, 0, 1), math.huge, -1", "A 9.000 (0.000 0.000 9.000) (0.000 0.000 -1.000)"},
        // Nearest of two from the other side.
        {"V(0, 0, 40), V(0, 0, -1), math.huge, -1", "C 19.000 (0.000 0.000 21.000) (0.000 0.000 1.000)"},
        {"V(5, 5, 0), V(0, 0, 1), math.huge, -1", "miss"},
        // Both boxes behind the origin.
        {"V(0, 0, 30), V(0, 0, 1), math.huge, -1", "miss"},
        // Starting inside A: A is not hit, C behind it is.
        {"V(0, 0, 10), V(0, 0, 1), math.huge, -1", "C 9.000 (0.000 0.000 19.000) (0.000 0.000 -1.000)"},
        // Only layer 9: A is ignored.
        {"V(0, 0, 0), V(0, 0, 1), math.huge, 512", "C 19.000 (0.000 0.000 19.000) (0.000 0.000 -1.000)"},
        {"V(0, 0, 0), V(0, 0, 1), math.huge, 0", "miss"},
        // The distance limit: the face at 9 is just out of reach, then just in.
        {"V(0, 0, 0), V(0, 0, 1), 8.99, -1", "miss"},
        {"V(0, 0, 0), V(0, 0, 1), 9, -1", "A 9.000 (0.000 0.000 9.000) (0.000 0.000 -1.000)"},
        // The turned, stretched box: long along z, thin along x. A direction of any length is made unit.
        {"V(10, 0, -5), V(0, 0, 2), math.huge, -1", "B 4.000 (10.000 0.000 -1.000) (0.000 0.000 -1.000)"},
        {"V(5, 0, 0), V(1, 0, 0), math.huge, -1", "B 4.500 (9.500 0.000 0.000) (-1.000 0.000 0.000)"},
        {"V(10.6, 0, -5), V(0, 0, 1), math.huge, -1", "miss"},
        // A slanted ray onto B's top face.
        {"V(10, 5, -0.5), V(0, -1, 0), math.huge, -1", "B 4.500 (10.000 0.500 -0.500) (0.000 1.000 0.000)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cast);
        EXPECT_EQ(Eval(std::string("Cast(") + c.cast + ")"), c.expected);
    }
}

TEST_F(Physics3DLua, OverloadsTriggersAndStateChanges) {
    const struct {
        const char* expr;
        const char* expected;
    } cases[] = {
        // (origin, direction) forms; without a distance the ray is unbounded, without a mask every layer
        // but "Ignore Raycast" counts.
        {"Show(E.Physics.Raycast(V(0, 0, 0), V(0, 0, 1)))",
         "A 9.000 (0.000 0.000 9.000) (0.000 0.000 -1.000)"},
        {"Show(E.Physics.Raycast(V(0, 0, 0), V(0, 0, 1), 5))", "miss"},
        {"Show(E.Physics.Raycast(V(0, 0, 0), V(0, 0, 1), 100, 512))",
         "C 19.000 (0.000 0.000 19.000) (0.000 0.000 -1.000)"},
        {"Show(E.Physics.Raycast(E.Ray(V(0, 0, 0), V(0, 0, 1))))",
         "A 9.000 (0.000 0.000 9.000) (0.000 0.000 -1.000)"},
        {"E.Physics.Raycast(V(0, 0, 0), V(0, 0, 0))", "false"},
        // The miss still hands back an empty record.
        {"select(2, E.Physics.Raycast(V(5, 5, 0), V(0, 0, 1))).collider", "nil"},
        {"select(2, E.Physics.Raycast(V(0, 0, 0), V(0, 0, 1))).transform == A.transform", "true"},
        // Triggers count when asked to.
        {"(function() E.Physics.queriesHitTriggers = true local r = Cast(V(0, 0, 0), V(0, 0, 1), 100, -1) "
         "E.Physics.queriesHitTriggers = false return r end)()",
         "T 4.500 (0.000 0.000 4.500) (0.000 0.000 -1.000)"},
        // Enabling D, moving A, putting A on "Ignore Raycast": each takes effect at the next cast.
        {"(function() D.enabled = true return Cast(V(0, 0, 0), V(0, 0, 1), 100, -1) end)()",
         "D 2.500 (0.000 0.000 2.500) (0.000 0.000 -1.000)"},
        {"(function() D.enabled = false A.transform.position = V(0, 0, 15) return "
         "Cast(V(0, 0, 0), V(0, 0, 1), 100, -1) end)()",
         "A 14.000 (0.000 0.000 14.000) (0.000 0.000 -1.000)"},
        {"(function() A.gameObject.layer = 2 return Show(E.Physics.Raycast(V(0, 0, 0), V(0, 0, 1))) end)()",
         "C 19.000 (0.000 0.000 19.000) (0.000 0.000 -1.000)"},
        {"(function() C.gameObject:SetActive(false) return Show(E.Physics.Raycast(V(0, 0, 0), V(0, 0, 1))) "
         "end)()",
         "miss"},
        // The collider's own cast ignores layers and other colliders.
        {"Show(B:Raycast(E.Ray(V(5, 0, 0), V(1, 0, 0)), 10))",
         "B 4.500 (9.500 0.000 0.000) (-1.000 0.000 0.000)"},
        {"Show(B:Raycast(E.Ray(V(5, 0, 0), V(1, 0, 0)), 4))", "miss"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expr);
        EXPECT_EQ(Eval(c.expr), c.expected);
    }
}

TEST_F(Physics3DLua, BoxUnderAScaledParentAndAMirroredBox) {
    Run(R"(
        local parent = E.GameObject('parent')
        parent.transform.position = V(0, 0, 50)
        parent.transform.localScale = V(3, 3, 3)
        P = Box('P', 0, 0, 0)
        P.transform:SetParent(parent.transform, false)
        P.center = V(0, 0, 1)                   -- world z 51.5..54.5
        M = Box('M', -10, 0, 0)
        M.transform.localScale = V(-2, 1, 1)    -- mirrored: x -11..-9
    )");
    EXPECT_EQ(Eval("Cast(V(0, 0, 45), V(0, 0, 1), 100, -1)"),
              "P 6.500 (0.000 0.000 51.500) (0.000 0.000 -1.000)");
    EXPECT_EQ(Eval("Cast(V(-5, 0, 0), V(-1, 0, 0), 100, -1)"),
              "M 4.000 (-9.000 0.000 0.000) (1.000 0.000 0.000)");
}

TEST_F(Physics3DLua, Ray2DKeepsAUnitDirection) {
    const struct {
        const char* expr;
        const char* expected;
    } cases[] = {
        {"string.format('%.3f', E.Ray2D(E.Vector2(1, 1), E.Vector2(3, 4)).direction.y)", "0.800"},
        {"(function() local p = E.Ray2D(E.Vector2(1, 1), E.Vector2(3, 4)):GetPoint(5) "
         "return string.format('%.3f,%.3f', p.x, p.y) end)()",
         "4.000,5.000"},
        {"(function() local r = E.Ray2D(E.Vector2(1, 1), E.Vector2(1, 0)) r.direction = E.Vector2(0, -7) "
         "return r.direction.y end)()",
         "-1.0"},
        {"E.Ray2D(E.Vector2(1, 1), E.Vector2(0, 0)).direction.x", "0.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expr);
        EXPECT_EQ(Eval(c.expr), c.expected);
    }
}

}  // namespace
