// MonsterController, MonsterCollider and PlayerCollider through their Lua names. Random draws are queued
// with CS.MotionRandom.Queue so that every pause and direction is known.
#include "characters_fixture.h"

namespace {

using MonsterMotion = CharactersTest;

TEST_F(MonsterMotion, LandsThenIdlesForTheDrawnPauseThenRuns) {
    Run(R"(
        Box('Map', 0, -0.5, 100, 1)
        m = Body('MonsterController', 0, 0.5)
        anim = m.gameObject:AddComponent(E.Animator)
        m.animator = anim
        assert(m.horiSpeed == 2 and m.w == 0.5 and m.fallingSpeedLimit == -50 and m.allowJump == 1)
    )");
    EXPECT_TRUE(world.RunUntil(
        [&] {
            return Eval("m.fsmState == CS.States.Idle and m.landState == CS.LandState.GROUNDED") == "true";
        },
        100));
    // landing: velocity (0, 0) from the Idle enter, then gravity of one step; y = top - 0.1
    EXPECT_EQ(Eval("Near(m.transform.position.y, -0.1, 1e-6) and m.velocity.x == 0"), "true");
    EXPECT_EQ(Eval("anim:GetFloat('velocityX')"), "0.0");
    // Each grounded step draws a pause; 2 s (draw 20..29) ends it only once stateTime exceeds 2.
    Run("CS.MotionRandom.Queue(" +
        [] {
            std::string s;
            for (int i = 0; i < 200; ++i) s += (i ? ", " : "") + std::string("25");
            return s;
        }() +
        ")");
    Run("m.stateTime = 0");
    int frames = 0;
    std::string seen;
    while (Eval("m.fsmState == CS.States.Idle") == "true" && frames < 300) {
        seen = Eval("m.stateTime");  // what the next physics step compares (the frame step adds after it)
        Frames(1);
        ++frames;
    }
    ASSERT_LT(frames, 300);
    double atSwitch = std::stod(seen);
    EXPECT_GT(atSwitch, 2.0);
    EXPECT_LE(atSwitch, 2.0201);
    Run("CS.MotionRandom.InitState(7)");
    EXPECT_EQ(Eval("m.fsmState == CS.States.Run and m.stateTime < 0.03"), "true");
    EXPECT_EQ(Eval("math.abs(m.velocity.x) == 2 and anim:GetFloat('velocityX') == 1"), "true");
}

TEST_F(MonsterMotion, PausesAreWholeSecondsFromTwoToSeven) {
    // A pause of 1.9 s never ends an idle; above 7 s one always does, whatever is drawn.
    Run(R"(
        counts = {}
        for i = 1, 2000 do
            local p = CS.MonsterController.RandomPause()
            assert(p >= 2 and p <= 7 and p == math.floor(p))
            counts[p] = (counts[p] or 0) + 1
        end
        for p = 2, 7 do assert(counts[p] > 200, p) end
        CS.MotionRandom.Queue(0, 100, 50)
        assert(CS.MonsterController.RandomPause() == 2 and CS.MonsterController.RandomPause() == 7)
        assert(CS.MotionRandom.Range(0, 100) == 50 and CS.MotionRandom.queuedCount == 0)
    )");
    const struct {
        const char* queued;
        const char* expected;
    } cases[] = {{"51", "2"}, {"99", "2"}, {"50", "-2"}, {"0", "-2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.queued);
        Run(std::string("m = Body('MonsterController', 0, 0); CS.MotionRandom.Queue(") + c.queued +
            "); m:ChangeState(CS.States.Run)");
        EXPECT_EQ(Eval("m.velocity.x"), std::string(c.expected) + ".0");
    }
}

TEST_F(MonsterMotion, ARunningMonsterStopsAtAnEdgeAndWaits) {
    Run(R"(
        Box('Map', 0, -0.5, 100, 1)
        Edge('Edge', { E.Vector2(3, -1), E.Vector2(3, 2) })
        m = Body('MonsterController', 2, -0.1)
    )");
    Frames(1);  // started (the Idle enter) and grounded
    Run(R"(
        CS.MotionRandom.Queue(70)        -- Run to the right ...
        m:ChangeState(CS.States.Run)
        for i = 1, 100 do CS.MotionRandom.Queue(79) end   -- ... for 7 s
    )");
    Frames(40);  // 0.8 s at 2 units/s reaches the edge at 3 - w/2 = 2.75
    EXPECT_EQ(Eval("m.fsmState == CS.States.Run and m.velocity.x == 0"), "true") << Eval("m.velocity.x");
    EXPECT_EQ(Eval("Near(m.transform.position.x, 2.75, 1e-5) and m.ray2 ~= nil and m.ray1 == nil"), "true")
        << Eval("m.transform.position.x");
}

TEST_F(MonsterMotion, ControllerAndColliderDifferOnRising) {
    Run(R"(
        Box('Map', 0, -0.5, 100, 1)
        m = Body('MonsterController', 0, -0.1)
        c = Body('MonsterCollider', 5, -0.1)
    )");
    Frames(2);
    ASSERT_EQ(Eval("m.landState == CS.LandState.GROUNDED and c.landState == CS.LandState.GROUNDED"), "true");
    EXPECT_EQ(Eval("Near(c.transform.position.y, -0.1, 1e-6)"), "true");
    Run("m.velocity = E.Vector2(0, 3); c:setVelocity(0, 3)");
    Frames(1);
    // the controller has no rule "rising makes ARISING": it stays on the ground
    EXPECT_EQ(Eval("m.landState == CS.LandState.GROUNDED and Near(m.transform.position.y, -0.1, 1e-6)"),
              "true");
    EXPECT_EQ(
        Eval("c.landState == CS.LandState.ARISING and Near(c.transform.position.y, -0.1 + 2 * 0.02, 1e-5)"),
        "true")
        << Eval("c.transform.position.y");
}

TEST_F(MonsterMotion, ColliderPushOutKeepsTheVelocity) {
    Run(R"(
        Box('Map', 0, -0.5, 100, 1)
        Edge('Edge', { E.Vector2(3, -1), E.Vector2(3, 2) })
        c = Body('MonsterCollider', 2, -0.1)
        assert(c.width == 0.5 and c.fallingSpeedLimit == -5000)
    )");
    Frames(1);
    Run("c:setVelocity(3, 0); x0 = c.transform.position.x");
    Frames(2);
    EXPECT_EQ(Eval("Near(c.transform.position.x, x0 + 0.12, 1e-5)"), "true");
    Frames(20);
    // pushed back to 0.05 beyond half the width from the hit point, then moved by one step again
    EXPECT_EQ(Eval("c.velocity.x == 3 and c.ray2 ~= nil"), "true");
    EXPECT_EQ(Eval("Near(c.transform.position.x, 3 - 0.25 - 0.05 + 0.06, 1e-5)"), "true")
        << Eval("c.transform.position.x");
}

TEST_F(MonsterMotion, PlayerColliderWallsFallsAndFreezes) {
    Run(R"(
        Edge('EdgeCollider', { E.Vector2(10, -5), E.Vector2(10, 5) })
        p = Body('PlayerCollider', 10.2, 0)
        cap = p.gameObject:AddComponent(E.CapsuleCollider2D)
        cap.size = E.Vector2(0.6, 1.6)
        p.capsule2d = cap
        assert(p.landState == CS.LandState.ARISING and p.fsm == -1 and p.fallingSpeedLimit == -10)
        assert(p.ladderState == CS.LadderState.NONE and CS.LadderState.LADDERING == 4)
    )");
    Frames(1);
    EXPECT_EQ(Eval("Near(p.transform.position.x, 10.31, 1e-5) and p.ray1 ~= nil"), "true")
        << Eval("p.transform.position.x");
    // from rest: -1 per step, -10 after 0.2 s, and no faster
    Frames(9);
    EXPECT_EQ(Eval("p.velocity.y == -10 and p:getLandState() == CS.LandState.FALLING"), "true")
        << Eval("p.velocity.y");
    Frames(5);
    EXPECT_EQ(Eval("p.velocity.y"), "-10.0");
    Run("p.fsm = 6; p:setVelocity(5, 0); x0 = p.transform.position.x; y0 = p.transform.position.y");
    Frames(3);
    EXPECT_EQ(Eval("p.transform.position.x == x0 and p.transform.position.y == y0 and p.velocity.y == -3"),
              "true");
    Run("p.fsm = -1");
    Frames(1);
    EXPECT_EQ(Eval("Near(p.transform.position.x, x0 + 0.1, 1e-5)"), "true");
    // ground on "GroundCollider" lands it 0.05 below the top
    Run("Box('GroundCollider', 0, y0 - 3, 100, 1); p.transform.position = E.Vector3(20, y0 - 2.2, 0); "
        "p:setVelocity(0, 0)");
    EXPECT_TRUE(world.RunUntil([&] { return Eval("p.landState == CS.LandState.GROUNDED") == "true"; }, 60));
    EXPECT_EQ(Eval("Near(p.transform.position.y, y0 - 2.5 - 0.05, 1e-5)"), "true");
}

}  // namespace
