// The 2-D camera kit and the highlight effect from Lua, frame by frame on the virtual clock (0.02 s).
#include <string>

#include "lua_fixture.h"

namespace {

class CameraKitLua : public EngineLuaTest {
  protected:
    CameraKitLua() {
        Run(R"(
            E = CS.Engine
            K = CS.CameraKit
            camGo = E.GameObject('Main Camera')
            cam = camGo:AddComponent(E.Camera)
            cam.aspect = 2                      -- the view is 20 x 10 at size 5
            camGo.transform.position = E.Vector3(0, 0, -10)
            follow = camGo:AddComponent(K.Camera2D)
            follow.smoothnessX = 0.1            -- a fifth of the way each frame
            follow.smoothnessY = 0
            hero = E.GameObject('hero').transform
            hero.position = E.Vector3(10, 3, 0)
            follow:AddTarget(hero)
            function pos() return tostring(camGo.transform.position) end
        )");
    }
    std::string After(int frames, const std::string& expr = "pos()") {
        world.RunFrames(frames);
        return Eval(expr);
    }
};

TEST_F(CameraKitLua, FollowsWithSmoothingPerAxis) {
    EXPECT_EQ(After(1), "(2.00, 3.00, -10.00)");
    EXPECT_EQ(After(1), "(3.60, 3.00, -10.00)");
    Run("follow.followVertical = false hero.position = E.Vector3(3.6, -4, 0)");
    EXPECT_EQ(After(1), "(3.60, 3.00, -10.00)");
}

TEST_F(CameraKitLua, DeadZoneAndWeightedTargets) {
    Run("follow.smoothnessX = 0 follow.deadZone = E.Vector2(4, 2) hero.position = E.Vector3(1, 0.5, 0)");
    EXPECT_EQ(After(1), "(0.00, 0.00, -10.00)");  // inside the zone: no move
    Run("hero.position = E.Vector3(5, -3, 0)");
    EXPECT_EQ(After(1), "(3.00, -2.00, -10.00)");  // the point stays on the zone's edge
    Run(R"(
        follow.deadZone = E.Vector2(0, 0)
        hero.position = E.Vector3(0, 0, 0)
        local other = E.GameObject('other').transform
        other.position = E.Vector3(6, 3, 0)
        follow:AddTarget(other, 2, E.Vector2(0, -3))
        follow.offset = E.Vector2(0, 1)
        assert(follow.targetCount == 2)
    )");
    EXPECT_EQ(After(1), "(4.00, 1.00, -10.00)");
    Run("E.Object.Destroy(hero.gameObject)");  // a lost target drops out of the weights
    EXPECT_EQ(After(2), "(6.00, 1.00, -10.00)");
}

TEST_F(CameraKitLua, BoundsAndTriggerTransitions) {
    Run(R"(
        follow.smoothnessX = 0
        follow:SetBounds(E.Vector2(0, 0), E.Vector2(30, 20))
        hero.position = E.Vector3(-5, 0, 0)
    )");
    EXPECT_EQ(After(1), "(10.00, 5.00, -10.00)");  // half the view (10 x 5) inside the bounds
    Run("follow:SetBounds(E.Vector2(0, 0), E.Vector2(8, 20))");
    EXPECT_EQ(After(1), "(4.00, 5.00, -10.00)");  // narrower than the view: centred
    Run(R"(
        follow:SetBounds(E.Vector2(0, 0), E.Vector2(30, 20))
        local tgo = E.GameObject('zone')
        tgo.transform.position = E.Vector3(40, 0, 0)
        trig = tgo:AddComponent(K.CameraTrigger)
        trig.size = E.Vector2(4, 4)
        trig.boundsMin = E.Vector2(20, 0)
        trig.boundsMax = E.Vector2(60, 20)
        trig.transitionDuration = 0.2
        hero.position = E.Vector3(38, 0, 0)
    )");
    // On the edge of the trigger it fires; the bounds move a tenth of the way a frame (max.x 30 -> 60,
    // min.x 0 -> 20), starting in the same frame: max.x 33 holds the camera at 23, then 36 at 26.
    EXPECT_EQ(After(1), "(23.00, 5.00, -10.00)");
    EXPECT_EQ(Eval("trig.inside and trig.timesTriggered"), "1");
    EXPECT_EQ(After(1), "(26.00, 5.00, -10.00)");
    Run("hero.position = E.Vector3(-5, 0, 0)");
    EXPECT_EQ(After(1), "(16.00, 5.00, -10.00)");  // min.x at 6 of 20: 6 + 10
    EXPECT_EQ(After(7), "(30.00, 5.00, -10.00)");  // transition over: min.x 20
    EXPECT_EQ(Eval("tostring(follow.boundsMin)"), "(20.00, 0.00)");
    Run("hero.position = E.Vector3(40, 0, 0)");  // left and entered again: fires again
    world.RunFrames(1);
    EXPECT_EQ(Eval("trig.timesTriggered"), "2");
}

TEST_F(CameraKitLua, ShakesDecayOnTheGameClock) {
    Run(R"(
        follow.smoothnessX = 0
        hero.position = E.Vector3(0, 0, 0)
        shake = camGo:AddComponent(K.CameraShake)
        shake:Shake(E.Vector2(1, 0.5), 1, 5)
    )");
    // Frame 1: 0.02 s in, x = 1 x (1 - 0.02) x sin(2 pi 5 0.02), y = 0.5 x 0.98 x sin(4 pi 5 0.02).
    EXPECT_EQ(After(1, "string.format('%.4f %.4f', camGo.transform.position.x, camGo.transform.position.y)"),
              "0.5760 0.4660");
    EXPECT_EQ(Eval("shake.isShaking"), "true");
    EXPECT_EQ(After(49), "(0.00, 0.00, -10.00)");  // faded out after one second, back on the target
    EXPECT_EQ(Eval("shake.isShaking"), "false");
    Run("assert(shake:Shake('Heavy') and not shake:Shake('nope'))");
    Run("shake:AddPreset('tiny', K.ShakePreset(E.Vector2(0.1, 0), 0.25, 5)) "
        "assert(shake:GetPreset('tiny').duration == 0.25)");
    Run("assert(shake:GetPreset('nope') == nil and shake:GetPreset('Light').vibrato == 12)");
    Run("shake:StopShaking() shake:ConstantShake(E.Vector2(2, 0), 1)");
    EXPECT_EQ(After(200, "shake.isShaking"), "true");                        // constant: never fades
    EXPECT_EQ(Eval("math.abs(camGo.transform.position.x) < 1e-3"), "true");  // 4 s: whole swings
    Run("shake:StopShaking()");
    EXPECT_EQ(After(1), "(0.00, 0.00, -10.00)");
    // Alone on an object, the shake moves it around where it stands.
    Run(R"(
        local go = E.GameObject('lone')
        go.transform.position = E.Vector3(1, 1, 0)
        lone = go:AddComponent(K.CameraShake)
        lone:Shake(E.Vector2(1, 1), 0.1, 10)
    )");
    EXPECT_EQ(After(5, "tostring(lone.transform.position)"), "(1.00, 1.00, 0.00)");
}

TEST_F(CameraKitLua, HighlightFadesInAndOut) {
    Run(R"(
        local H = CS.Highlight
        local go = E.GameObject('chest')
        E.GameObject('lid').transform:SetParent(go.transform)
        go:AddComponent(E.SpriteRenderer)
        go.transform:GetChild(0).gameObject:AddComponent(E.SpriteRenderer)
        hl = go:AddComponent(H.HighlightEffect)
        hl.fadeInDuration = 0.2
        hl.outlineColor = E.Color(1, 0, 0, 1)
        hl.glowAmount = 2
        hl.overlay = 0.5
        hl.seeThrough = H.SeeThrough.WhenHighlighted
        hl.highlighted = true
        assert(hl.rendererCount == 2 and hl.fadeLevel == 0 and not hl.seesThrough)
    )");
    EXPECT_EQ(After(5,
                    "string.format('%.2f %.2f %.2f %.2f', hl.fadeLevel, hl.effectiveOutlineColor.a, "
                    "hl.effectiveGlowAmount, hl.effectiveOverlay)"),
              "0.50 0.50 1.00 0.25");
    EXPECT_EQ(Eval("hl.isFading and hl.seesThrough"), "true");
    EXPECT_EQ(After(5, "hl.fadeLevel .. ' ' .. tostring(hl.isFading)"), "1.0 false");
    Run("hl.highlighted = false");  // no fade-out time: off at once
    EXPECT_EQ(Eval("hl.fadeLevel .. ' ' .. tostring(hl.seesThrough)"), "0.0 false");
    Run("hl.glowPasses = 6 hl.quality = CS.Highlight.QualityLevel.Fastest");
    EXPECT_EQ(Eval("hl.blurPasses"), "1");
    Run("hl.quality = CS.Highlight.QualityLevel.Highest hl.includeChildren = false");
    EXPECT_EQ(Eval("hl.blurPasses .. ' ' .. hl.rendererCount"), "6 1");
}

}  // namespace
