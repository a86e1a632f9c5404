// The tweening shortcuts on engine objects, from Lua, on the virtual clock (0.02 s a frame).
#include <string>

#include "lua_fixture.h"

namespace {

class TweenShortcuts : public EngineLuaTest {
  protected:
    TweenShortcuts() {
        Run(R"(
            T = CS.Tweening
            E = CS.Engine
            T.Tweens.defaultEaseType = T.Ease.Linear
            go = E.GameObject('actor')
            tr = go.transform
        )");
    }
    std::string At(int frames, const std::string& expr) {
        world.RunFrames(frames);
        return Eval(expr);
    }
};

TEST_F(TweenShortcuts, MovesRelativeFromAndOneAxis) {
    Run(R"(
        tr.position = E.Vector3(1, 2, 3)
        tr:TweenMove(E.Vector3(4, 0, 0), 0.2):SetRelative()
    )");
    EXPECT_EQ(At(5, "tostring(tr.position)"), "(3.00, 2.00, 3.00)");
    EXPECT_EQ(At(5, "tostring(tr.position)"), "(5.00, 2.00, 3.00)");
    // From: set to the given value at once, then back to where it was; MoveY keeps x and z.
    Run("tr:TweenMove(E.Vector3(0, 0, 0), 0.2):From()");
    EXPECT_EQ(Eval("tostring(tr.position)"), "(0.00, 0.00, 0.00)");
    EXPECT_EQ(At(10, "tostring(tr.position)"), "(5.00, 2.00, 3.00)");
    Run("tr:TweenMoveY(10, 0.2) tr.localPosition = E.Vector3(7, 2, 3)");
    EXPECT_EQ(At(5, "tostring(tr.position)"), "(7.00, 6.00, 3.00)");
    Run("child = E.GameObject('c').transform child:SetParent(tr) child.localPosition = E.Vector3(0, 0, 0)");
    Run("child:TweenLocalMove(E.Vector3(1, 1, 0), 0.1)");
    EXPECT_EQ(At(5, "tostring(child.localPosition)"), "(1.00, 1.00, 0.00)");
}

TEST_F(TweenShortcuts, RotateModes) {
    const struct {
        const char* setup;
        int frames;
        const char* expected;
    } cases[] = {
        // Fast turns the short way: 350 -> 10 passes through 0.
        {"tr.eulerAngles = E.Vector3(0, 0, 350) tr:TweenRotate(E.Vector3(0, 0, 10), 0.2)", 5, "0.0"},
        // Beyond 360 takes the angles as given: 0 -> 720 is two full turns (a quarter of the way: 180).
        {"tr.eulerAngles = E.Vector3(0, 0, 0) tr:TweenRotate(E.Vector3(0, 0, 720), 0.4, "
         "T.RotateMode.FastBeyond360)",
         5, "180.0"},
        // Added around the object's own axis from where it stands.
        {"tr.eulerAngles = E.Vector3(0, 0, 30) tr:TweenRotate(E.Vector3(0, 0, 90), 0.2, "
         "T.RotateMode.LocalAxisAdd)",
         10, "120.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setup);
        Run(c.setup);
        double z = std::stod(At(c.frames, "tr.eulerAngles.z"));
        if (z > 359.99) z -= 360;
        EXPECT_NEAR(z, std::stod(c.expected), 1e-2);
        Run("T.Tweens.KillAll()");
    }
}

TEST_F(TweenShortcuts, PunchAndShakeReturnToTheStart) {
    Run(R"(
        tr.localPosition = E.Vector3(1, 1, 0)
        tr:TweenPunchPosition(E.Vector3(2, 0, 0), 0.4, 2, 0.5)
    )");
    // Two swings over 20 frames: out to +2 x (1 - t) at a quarter, back half as far at three quarters.
    EXPECT_EQ(At(5, "string.format('%.2f', tr.localPosition.x)"), "2.50");
    EXPECT_EQ(At(10, "string.format('%.3f', tr.localPosition.x)"), "0.750");
    EXPECT_EQ(At(5, "tostring(tr.localPosition)"), "(1.00, 1.00, 0.00)");
    // Shakes stay within strength (plus nothing), differ frame to frame and end at the start.
    Run(R"(
        tr:TweenShakePosition(0.5, E.Vector3(1, 2, 0), 10, 90)
        xs = {}
        T.Tweens.Sequence():AppendInterval(0.48):OnUpdate(function()
            local p = tr.localPosition
            assert(math.abs(p.x - 1) <= 1 + 1e-4 and math.abs(p.y - 1) <= 2 + 1e-4, tostring(p))
            xs[#xs + 1] = p.x
        end)
    )");
    EXPECT_EQ(At(26, "tostring(tr.localPosition)"), "(1.00, 1.00, 0.00)");
    Run("local d = 0 for i = 2, #xs do d = d + math.abs(xs[i] - xs[i - 1]) end assert(d > 1, d)");
    Run("tr:TweenPunchScale(E.Vector3(1, 1, 1), 0.2) tr:TweenShakeScale(0.2, 0.5)");
    EXPECT_EQ(At(11, "tostring(tr.localScale)"), "(1.00, 1.00, 1.00)");
}

TEST_F(TweenShortcuts, PathsAtEvenSpeed) {
    Run(R"(
        tr.position = E.Vector3(0, 0, 0)
        t = tr:TweenPath({E.Vector3(1, 0, 0), E.Vector3(1, 3, 0)}, 0.4, T.PathType.Linear,
                         T.PathMode.Sidescroller2D, true)
    )");
    // 4 units long: after a quarter of the time one unit along, at the corner.
    EXPECT_EQ(At(5, "tostring(tr.position)"), "(1.00, 0.00, 0.00)");
    EXPECT_EQ(At(5, "tostring(tr.position) .. ' ' .. string.format('%.0f', tr.eulerAngles.z)"),
              "(1.00, 1.00, 0.00) 90");
    EXPECT_EQ(At(10, "tostring(tr.position)"), "(1.00, 3.00, 0.00)");
    // A curve passes through its way points.
    Run(R"(
        tr.position = E.Vector3(0, 0, 0)
        closest, highest, bow = 9, 0, 0
        tr:TweenPath({E.Vector3(2, 2, 0), E.Vector3(4, 0, 0)}, 0.5, T.PathType.CatmullRom):OnUpdate(function()
            closest = math.min(closest, E.Vector3.Distance(tr.position, E.Vector3(2, 2, 0)))
            highest = math.max(highest, tr.position.y)
            if tr.position.x < 2 then bow = math.max(bow, tr.position.y - tr.position.x) end
        end)
    )");
    EXPECT_EQ(At(26, "tostring(tr.position)"), "(4.00, 0.00, 0.00)");
    // Each frame moves about 0.23 along the curve: it passes (2, 2), tops out there, and bows above the
    // straight line on the way (a linear path would not).
    EXPECT_EQ(Eval("closest < 0.12 and highest > 1.95 and highest < 2 + 1e-4 and bow > 0.1"), "true");
}

TEST_F(TweenShortcuts, ColoursVolumesSizesAndText) {
    Run(R"(
        img = go:AddComponent(E.Image)
        img.color = E.Color(1, 0, 0, 1)
        img:TweenFade(0, 0.2)
        sr = E.GameObject('s'):AddComponent(E.SpriteRenderer)
        sr:TweenColor(E.Color(0, 0, 1, 1), 0.2)
        cam = E.GameObject('Main Camera'):AddComponent(E.Camera)
        cam:TweenOrthoSize(10, 0.2)
        src = E.GameObject('a'):AddComponent(E.AudioSource)
        src:TweenVolume(2, 0.2)
        rt = E.GameObject('r'):AddComponent(E.RectTransform)
        rt:TweenAnchorPos(E.Vector2(100, 50), 0.2)
        label = E.GameObject('t'):AddComponent(E.Text)
        label.text = 'abcd'
        label:TweenText('WXYZ', 0.2)
        code = E.GameObject('u'):AddComponent(E.Text)
        code:TweenText('1234', 0.2, T.ScrambleMode.Uppercase)
    )");
    EXPECT_EQ(At(5,
                 "string.format('%.2f %.2f | %.2f %.2f | %.1f | %.2f | %s | %s | %s', img.color.r, "
                 "img.color.a, sr.color.r, sr.color.b, cam.orthographicSize, src.volume, "
                 "tostring(rt.anchoredPosition), label.text, code.text)"),
              "1.00 0.50 | 0.50 1.00 | 7.5 | 1.00 | (50.00, 25.00) | WXcd | 12" + Eval("code.text:sub(3)"));
    EXPECT_EQ(Eval("code.text:sub(3):match('^[A-Z][A-Z]$') ~= nil"), "true");
    EXPECT_EQ(At(5, "label.text .. ' ' .. code.text .. ' ' .. src.volume"), "WXYZ 1234 1.0");
}

}  // namespace
