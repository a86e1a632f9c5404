// PlayerController through its Lua names, frame by frame: one physics step of 0.02 s per frame, gravity 50,
// so velocity.y drops by 1 per step while falling.
#include "characters_fixture.h"

namespace {

using PlayerMotion = CharactersTest;

TEST_F(PlayerMotion, FallsAndLandsInTheFirstStepAProbeHits) {
    // Ground top at -0.05. From y = 1 the body is at 1 - 0.01 n (n + 1) after n steps: the probe of step 11
    // (from y_10 = -0.1 + 0.5 down to -0.2) is the first to reach the ground.
    Run(R"(
        Box('Map', 0, -0.55, 20, 1)
        pc = Body('PlayerController', 0, 1)
        assert(pc.landState == CS.LandState.FALLING and pc.fsmState == CS.States.Idle)
        assert(pc.fallingSpeedLimit == -5000 and pc.gravity == 50 and pc.jumpHeight == 6 and pc.horiSpeed == 7)
        assert(pc.allowJump == 2 and pc.groundCheckDown == pc.groundCheckDown and pc.ray2D == nil)
        trace = {}
        function Sample() trace[#trace + 1] = { y = pc.transform.position.y, vy = pc.velocity.y, land = pc.landState, state = pc.fsmState } end
    )");
    for (int i = 0; i < 12; ++i) {
        Frames(1);
        Run("Sample()");
    }
    const struct {
        int frame;
        const char* check;
    } cases[] = {
        {1,
         "Near(s.y, 0.98) and s.vy == -1 and s.land == CS.LandState.FALLING and s.state == "
         "CS.States.Falling"},
        {5, "Near(s.y, 0.70) and s.vy == -5"},
        {9, "Near(s.y, 0.10) and s.vy == -9"},
        {10, "Near(s.y, -0.10) and s.vy == -10 and s.land == CS.LandState.FALLING"},
        {11,
         "Near(s.y, -0.10, 1e-6) and s.land == CS.LandState.GROUNDED and s.vy == -11 and s.state == "
         "CS.States.Falling"},
        {12, "Near(s.y, -0.10, 1e-6) and s.state == CS.States.Idle and s.vy == -1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        EXPECT_EQ(Eval("(function() local s = trace[" + std::to_string(c.frame) + "] return " + c.check +
                       " end)()"),
                  "true")
            << Eval("trace[" + std::to_string(c.frame) + "].y") << " "
            << Eval("trace[" + std::to_string(c.frame) + "].vy");
    }
    EXPECT_EQ(Eval("pc.ray2D ~= nil and pc.ray2D01 ~= nil and pc.ray2D02 ~= nil"), "true");
    EXPECT_EQ(Eval("pc.ray0 == nil and Near(pc.ray2D.point.y, -0.05)"), "true");
}

TEST_F(PlayerMotion, LedgesAndSlopesSnapToTheHighestHit) {
    Run(R"(
        Box('Map', -5, -0.5, 10, 1)                     -- top at 0, right end at x = 0
        ledge = Body('PlayerController', 0.15, 0.02)   -- only the left probe (x = -0.05) is over the ground
        Edge('Map', { E.Vector2(8, -1), E.Vector2(12, 1) })   -- slope 0.5 through (10, 0)
        slope = Body('PlayerController', 10, 0.06)
    )");
    Frames(2);
    EXPECT_EQ(
        Eval("ledge.landState == CS.LandState.GROUNDED and ledge.ray2D == nil and ledge.ray2D01 == nil"),
        "true");
    EXPECT_EQ(Eval("ledge.ray2D02 ~= nil and Near(ledge.transform.position.y, -0.05, 1e-6)"), "true");
    // centre 0 and right +0.1 hit (the left, at -0.1, is below the probe's reach): y = 0.1 - 0.05
    EXPECT_EQ(Eval("slope.landState == CS.LandState.GROUNDED"), "true");
    EXPECT_EQ(Eval("Near(slope.transform.position.y, 0.05, 1e-5)"), "true")
        << Eval("slope.transform.position.y");
}

TEST_F(PlayerMotion, WalkingOffALedgeFalls) {
    Run(R"(
        Box('Map', -5, -0.5, 10, 1)
        pc = Body('PlayerController', -0.51, -0.05)
    )");
    Frames(3);
    ASSERT_EQ(Eval("pc.landState == CS.LandState.GROUNDED and pc.fsmState == CS.States.Idle"), "true");
    Run("E.Input.SetAxis('Horizontal', 1)");
    // 7 units/s = 0.14 per step; the left probe leaves the ground once x - 0.2 > 0.
    int walked = 0;
    while (Eval("pc.landState == CS.LandState.GROUNDED") == "true" && walked < 20) {
        Frames(1);
        ++walked;
        // entering WALK takes the joystick's speed (0 here); the next step the keyboard's
        if (walked == 1) {
            EXPECT_EQ(Eval("pc.fsmState == CS.States.WALK and pc.velocity.x == 0"), "true");
        }
        if (walked == 2) {
            EXPECT_EQ(Eval("pc.velocity.x == 7"), "true");
        }
    }
    EXPECT_EQ(Eval("pc.landState == CS.LandState.FALLING and pc.fsmState == CS.States.WALK"), "true");
    // the step that lost the ground zeroed velocity.y before gravity: -1 after it
    EXPECT_EQ(Eval("pc.velocity.y"), "-1.0");
    // the last probe with a hit was at x = 0.19 (left probe at -0.01); the one at 0.33 missed, then the step
    // moved
    EXPECT_EQ(Eval("Near(pc.transform.position.x, 0.47)"), "true") << Eval("pc.transform.position.x");
    Frames(1);
    EXPECT_EQ(
        Eval("pc.fsmState == CS.States.Falling and pc.velocity.x == 7 and pc.transform.localScale.x == 1"),
        "true");
}

TEST_F(PlayerMotion, KeyboardWalksAndTheJoystickDecidesRunning) {
    Run(R"(
        Box('Map', 0, -0.5, 100, 1)
        pc = Body('PlayerController', 0, -0.05)
        skel = pc.gameObject:AddComponent(E.SkeletalAnimation)
    )");
    Frames(2);
    ASSERT_EQ(Eval("pc.fsmState == CS.States.Idle and pc.landState == CS.LandState.GROUNDED"), "true");
    const struct {
        const char* setup;
        int frames;
        const char* expected;
    } cases[] = {
        {"E.Input.SetAxis('Horizontal', -1)", 5,
         "pc.fsmState == CS.States.WALK and pc.velocity.x == -7 and pc.transform.localScale.x == -1"},
        {"E.Input.SetAxis('Horizontal', 0)", 1,
         "pc.fsmState == CS.States.Idle and pc.velocity.x == 0 and skel.AnimationName == 'idle'"},
        {"pc.joystickVelocity = E.Vector2(0.7, 0)", 1,
         "pc.fsmState == CS.States.Run and Near(pc.velocity.x, 4.9) and skel.AnimationName == 'walk'"},
        {"pc.joystickVelocity = E.Vector2(0.5, 0)", 1,
         "pc.fsmState == CS.States.WALK and pc.velocity.x == 3.5"},
        {"pc.joystickVelocity = E.Vector2(0.7, 0)", 3,
         "pc.fsmState == CS.States.WALK and Near(pc.velocity.x, 4.9)"},
        {"pc.joystickVelocity = E.Vector2(1, 0)", 1, "pc.fsmState == CS.States.Run and pc.velocity.x == 7"},
        {"pc.joystickVelocity = E.Vector2(0.3, 0)", 2,
         "pc.fsmState == CS.States.Run and Near(pc.velocity.x, 2.1)"},
        {"pc.joystickVelocity = E.Vector2(0, 0)", 1,
         "pc.fsmState == CS.States.Idle and pc.transform.localScale.x == 1"},
        // the keyboard wins over the joystick for the speed; never Run without the joystick
        {"E.Input.SetAxis('Horizontal', 1)", 10, "pc.fsmState == CS.States.WALK and pc.velocity.x == 7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setup);
        Run(c.setup);
        Frames(c.frames);
        EXPECT_EQ(Eval(c.expected), "true") << Eval("pc.fsmState") << " vx=" << Eval("pc.velocity.x");
    }
    // "walk" was started once by WALK/Run enters that found it already playing
    EXPECT_EQ(Eval("skel.AnimationName"), "walk");
    EXPECT_EQ(Eval("skel:IsLooping(0)"), "true");
}

TEST_F(PlayerMotion, JumpsAreCountedUntilLanding) {
    Run(R"(
        Box('Map', 0, -0.5, 100, 1)
        pc = Body('PlayerController', 0, -0.05)
    )");
    Frames(2);
    Run("E.Input.PressButton('Jump')");
    Frames(1);
    // ground jump: Arising with 6 up, minus one step of gravity
    EXPECT_EQ(Eval("pc.fsmState == CS.States.Arising and pc.jumpNumber == 1 and pc.velocity.y == 5"), "true")
        << Eval("pc.velocity.y");
    EXPECT_EQ(Eval("pc.landState == CS.LandState.ARISING and Near(pc.transform.position.y, 0.05, 1e-5)"),
              "true");
    Frames(1);
    EXPECT_EQ(Eval("pc.velocity.y"), "4.0");  // the press is gone after one step
    Run("E.Input.PressButton('Jump')");
    Frames(1);
    EXPECT_EQ(Eval("pc.jumpNumber == 2 and pc.velocity.y == 9"), "true")
        << Eval("pc.velocity.y");  // 4 + 6 - 1
    Run("E.Input.PressButton('Jump')");
    Frames(1);
    EXPECT_EQ(Eval("pc.jumpNumber == 2 and pc.velocity.y == 8"), "true")
        << Eval("pc.velocity.y");  // a third does nothing
    EXPECT_TRUE(world.RunUntil([&] { return Eval("pc.fsmState == CS.States.Idle") == "true"; }, 200));
    EXPECT_EQ(Eval("pc.jumpNumber == 0 and pc.landState == CS.LandState.GROUNDED"), "true");
    // a mid-air jump from Falling goes back to Arising
    Run("pc.transform.position = E.Vector3(0, 3, 0); pc.landState = CS.LandState.FALLING");
    Frames(3);
    Run("E.Input.PressButton('Jump')");
    Frames(1);
    EXPECT_EQ(Eval("pc.fsmState == CS.States.Arising and pc.jumpNumber == 1 and pc.velocity.y == 5"), "true")
        << Eval("pc.fsmState") << Eval("pc.velocity.y");
}

TEST_F(PlayerMotion, FallingSpeedLimitAndOtherStates) {
    Run(R"(
        pc = Body('PlayerController', 0, 100)
        pc.fallingSpeedLimit = -3
    )");
    Frames(10);
    EXPECT_EQ(Eval("pc.velocity.y"), "-3.0");
    // a state the machine does not know stays; gravity and movement go on
    Run("pc.fsmState = CS.States.Dash; y0 = pc.transform.position.y");
    Frames(2);
    EXPECT_EQ(Eval("pc.fsmState == CS.States.Dash and Near(pc.transform.position.y, y0 - 0.12)"), "true");
    EXPECT_EQ(Eval("CS.States.Dead"), "40");
    EXPECT_EQ(Eval("CS.States.SecondJump"), "38");
    Run("pc:onJump(7)");
    EXPECT_EQ(Eval("pc.fsmState == CS.States.Arising and pc.landState == CS.LandState.ARISING and "
                   "pc.velocity.y == 6"),
              "true");
    EXPECT_EQ(Eval("E.Physics2D.GetIgnoreLayerCollision(6, 8)"), "true");
}

}  // namespace
