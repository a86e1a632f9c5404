// The camera followers and the joystick through their Lua names; pointer events delivered with
// CS.Engine.ExecuteEvents as the UI's event system delivers them.
#include "characters_fixture.h"
#include "engine/app/application.h"
#include "engine/render/screen_capture.h"

namespace {

using CamerasAndJoystick = CharactersTest;

TEST_F(CamerasAndJoystick, GoalCameraFollowsAndAdjusts) {
    Run(R"(
        local go = E.GameObject('Main Camera')
        cam = go:AddComponent(E.Camera)
        cam.orthographicSize = 3
        cam.aspect = 2                                  -- view 12 wide
        goal = go:AddComponent(CS.GoalCamera)
        function AdjustFrom(minx, maxx)
            goal.min = E.Vector3(minx, 0, 0)
            goal.max = E.Vector3(maxx, 20, 0)
            goal:Adjust()
            return string.format('%g %g', goal.min.x, goal.max.x)
        end
        hero = E.GameObject('hero')
        hero.transform.position = E.Vector3(5, 2, 0)
        goal.target = hero.transform
        goal.offset = E.Vector3(0, 1, -10)
    )");
    // The view is 2 x 3 x 2 = 12 wide, so half of it, 6, comes off each end: 0 + 6 and 40 - 6.
    EXPECT_EQ(Eval("AdjustFrom(0, 40)"), "6 34");
    // AdjustFrom overwrites both limits before adjusting, so this case does not build on the 6 and
    // 34 above.
    EXPECT_EQ(Eval("AdjustFrom(0, 10)"), "2.5 5");  // wider view than scene: from the old max.x
    EXPECT_EQ(Eval("goal.smoothing"), "5.0");
    Frames(1);
    // One frame is enough to put the camera at target plus offset: (5, 2, 0) + (0, 1, -10).
    EXPECT_EQ(Eval("tostring(goal.transform.position)"), "(5.00, 3.00, -10.00)");
    // The hero moves as well, so a camera that still followed it would show a changed position.
    Run("goal.target = nil; hero.transform.position = E.Vector3(9, 9, 9)");
    Frames(1);
    EXPECT_EQ(Eval("tostring(goal.transform.position)"), "(5.00, 3.00, -10.00)");
}

// The drawn frame agrees with the camera: a walking player that the goal camera follows stays at the
// frame's centre less the offset, within a pixel, frame after frame.
TEST_F(CamerasAndJoystick, GoalCameraTargetIsDrawnAtTheFrameCentreLessTheOffset) {
    engine::Screen::SetResolution(320, 200);  // 20 frame pixels per unit (orthographic size 5)
    Run(R"(
        Box('Map', 20, -0.5, 60, 1)
        local go = E.GameObject('Main Camera')
        go:AddComponent(E.Camera).orthographicSize = 5
        goal = go:AddComponent(CS.GoalCamera)
        local heroGo = E.GameObject('hero')
        heroGo.layer = E.LayerMask.NameToLayer('Player')
        heroGo.transform.position = E.Vector3(2, 0.5, 0)
        local capsule = heroGo:AddComponent(E.CapsuleCollider2D)
        capsule.size = E.Vector2(0.6, 1.6)
        capsule.offset = E.Vector2(0, 0.8)
        hero = heroGo:AddComponent(CS.PlayerController)
        local t = E.Texture2D(10, 10)
        for y = 0, 9 do for x = 0, 9 do t:SetPixel(x, y, E.Color.red) end end
        t:Apply()
        local sr = heroGo:AddComponent(E.SpriteRenderer)
        sr.sprite = E.Sprite.Create(t, E.Rect(0, 0, 10, 10), E.Vector2(0.5, 0.5), 10)  -- 1 unit, centred
        goal.target = heroGo.transform
        goal.offset = E.Vector3(-2, 1.5, -10)
        E.Input.SetAxis('Horizontal', 1)
    )");
    for (int round = 0; round < 3; ++round) {
        // Each round advances 17 x 0.02 = 0.34 s, so the frame is examined at three different
        // points of the walk.
        Frames(17);
        engine::FrameImage f;
        std::string error;
        ASSERT_TRUE(engine::DrawOffscreen(world, f, error)) << error;
        // The red square's box in the frame.
        int x0 = f.width, x1 = -1, y0 = f.height, y1 = -1;
        // The box starts inside out (x0 at the width, x1 at -1), so the first red pixel sets all
        // four bounds, and x1 stays -1 when there is none.
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x) {
                // The image is row after row of four-byte pixels: (200, 130) in a frame 320 wide
                // starts at (130 x 320 + 200) x 4 = 167200.
                const uint8_t* p = &f.rgba[(static_cast<size_t>(y) * f.width + x) * 4];
                // The thresholds leave some room around pure red, so a slightly altered shade
                // still counts.
                if (p[0] > 200 && p[1] < 60 && p[2] < 60) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
            }
        // Stops here when nothing was found, because the centres below would otherwise be worked
        // out from the starting bounds.
        ASSERT_GE(x1, 0) << "the hero is not in the frame";
        // Centre (160, 100) less the offset (-2, 1.5) units at 20 px per unit: (200, 130).
        EXPECT_NEAR((x0 + x1 + 1) / 2.0, 200, 1)
            << "round " << round << " at " << Eval("hero.transform.position.x");
        // Both bounds are inclusive, hence the + 1: rows 120 to 139 span the edges 120 and 140,
        // whose middle is 130. Rows count downwards, so a hero 1.5 units below the camera is 30
        // pixels past the middle row, 100.
        EXPECT_NEAR((y0 + y1 + 1) / 2.0, 130, 1) << "round " << round;
    }
    // Guards against a hero that stands still, for which the centre checks could pass too. It
    // starts at 2 and has had 51 frames, about 1 s, to get beyond 4.
    EXPECT_GT(std::stod(Eval("hero.transform.position.x")), 4) << "the hero did not walk";
    engine::Screen::SetResolution(1334, 750);
}

TEST_F(CamerasAndJoystick, BgCameraSlidesHalfWayToTheParallaxPoint) {
    Run(R"(
        local go = E.GameObject('Main Camera')
        local cam = go:AddComponent(E.Camera)
        cam.orthographicSize = 3
        cam.aspect = 2
        go:AddComponent(CS.GoalCamera).max = E.Vector3(32, 30, 0)
        hero = E.GameObject('hero')
        hero.transform.position = E.Vector3(16, 10, 0)
        local pic = E.GameObject('bg')
        pic.transform.position = E.Vector3(1, 2, 3)
        bg = pic:AddComponent(CS.BgCamera)
        bg.target = hero.transform
    )");
    Frames(1);
    // The width follows from the camera, 2 x 3 x 2 = 12, and the scene size equals the max given
    // to the GoalCamera, 32 by 30.
    EXPECT_EQ(Eval("bg.width == 12 and bg.sceneWidth == 32 and bg.sceneHeight == 30 and bg.picWidth == 12"),
              "true");
    EXPECT_EQ(Eval("tostring(bg.transform.position)"), "(6.00, 3.50, 3.00)");  // half way to (11, 5, 3)
    Frames(1);
    // Half of what remained is covered again: 6 + 5 / 2 = 8.5 and 3.5 + 1.5 / 2 = 4.25, while z
    // keeps its starting 3.
    EXPECT_EQ(Eval("tostring(bg.transform.position)"), "(8.50, 4.25, 3.00)");
    // the wanted x for targets along the scene: start.x until 6, +20 from 26, +10 at 16
    const struct {
        float x;
        const char* expected;
    } cases[] = {{-5, "1.0"}, {6, "1.0"}, {16, "11.0"}, {26, "21.0"}, {40, "21.0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        Run("hero.transform.position = E.Vector3(" + std::to_string(c.x) + ", 0, 0)");
        // Each frame halves the remaining distance, so after 30 frames even a gap of 20 is far
        // below the one decimal compared. The cases therefore do not depend on where the previous
        // one ended.
        Frames(30);
        EXPECT_EQ(Eval("string.format('%.1f', bg.transform.position.x)"),
                  std::string(c.expected).substr(0, 4));
    }
    // a scene no wider than the view: no slide instead of a division by zero
    Run("bg.sceneWidth = 12; hero.transform.position = E.Vector3(30, 0, 0)");
    // The picture starts from 21 here, left by the last case, and has to come all the way back to
    // its starting x of 1.
    Frames(30);
    EXPECT_EQ(Eval("string.format('%.1f', bg.transform.position.x)"), "1.0");
}

TEST_F(CamerasAndJoystick, FlyingCameraPansAndScrolls) {
    Run(R"(
        fly = E.GameObject('fly'):AddComponent(CS.FlyingCamera)
        E.Input.SetAxis('Mouse ScrollWheel', 0.1)
    )");
    Frames(1);
    EXPECT_EQ(Eval("tostring(fly.transform.position)"), "(0.00, 0.00, 2.00)");  // 0.1 x 1000 x 0.02
    // The scroll axis keeps its value until it is set again, so it is zeroed first to keep z at 2.
    // The button is then held for one frame with the pointer at the origin, which gives the next
    // movement a starting point.
    Run("E.Input.SetAxis('Mouse ScrollWheel', 0); E.Input.mousePosition = E.Vector3(0, 0, 0); "
        "E.Input.SetMouseButton(2, true)");
    Frames(1);
    Run("E.Input.mousePosition = E.Vector3(10, 20, 0)");
    Frames(1);
    // The camera moves against the pointer at 0.1 units per pixel: (10, 20) becomes (-1, -2).
    EXPECT_EQ(Eval("fly.isMove and tostring(fly.transform.position)"), "(-1.00, -2.00, 2.00)");
    Run("E.Input.SetMouseButton(2, false)");
    Frames(1);
    EXPECT_EQ(Eval("fly.isMove"), "false");
    Run("fly.operate = false; E.Input.SetAxis('Mouse ScrollWheel', 1)");
    Frames(1);
    // With operate off nothing moves, although a scroll of 1 would otherwise add 1 x 1000 x 0.02 =
    // 20 to z.
    EXPECT_EQ(Eval("tostring(fly.transform.position)"), "(-1.00, -2.00, 2.00)");
}

// Gives each test a joystick with a pad and a handle below it, plus Lua globals to drive it. Send
// delivers one pointer event to the root object and returns what Execute reports; the listeners
// append every published vector to values, downs or ups, and Last formats the newest value.
class JoystickTest : public CharactersTest {
  protected:
    // The base constructor has already run, so E exists here. The pad and handle are assigned and
    // the listeners attached before any frame, so the first published value is recorded too.
    JoystickTest() {
        Run(R"(
            go = E.GameObject('joystick')
            joyImage = go:AddComponent(E.Image)
            local pad = E.GameObject('pad')
            pad.transform:SetParent(go.transform)
            pad.transform.localPosition = E.Vector3(100, 100, 0)
            handle = E.GameObject('handle')
            handle.transform:SetParent(pad.transform)
            handleImage = handle:AddComponent(E.Image)
            joy = go:AddComponent(CS.Joystick)
            joy.backGround = pad.transform
            joy.handle = handle.transform
            values, downs, ups = {}, {}, {}
            joy.OnValueChanged:AddListener(function(v) values[#values + 1] = v end)
            joy.OnPointerDown:AddListener(function(v) downs[#downs + 1] = v end)
            joy.OnPointerUp:AddListener(function(v) ups[#ups + 1] = v end)
            function Send(kind, id, x, y)
                local e = E.PointerEventData()
                e.pointerId = id
                e.position = E.Vector2(x, y)
                return E.ExecuteEvents.Execute(go, e, E.ExecuteEvents[kind .. 'Handler'])
            end
            function Last() local v = values[#values] return string.format('%.2f %.2f', v.x, v.y) end
        )");
        // Runs the first frame, after which values already holds one entry; the first test counts
        // on that.
        Frames(1);
    }
};

TEST_F(JoystickTest, DragIsClampedToTheRadiusAndPublishedEveryFrame) {
    EXPECT_EQ(Eval("#values == 1 and Last()"), "0.00 0.00");  // also at rest
    EXPECT_EQ(Eval("tostring(joy.backGroundOriginLocalPostion)"), "(100.00, 100.00, 0.00)");
    EXPECT_EQ(Eval("Send('pointerDown', 0, 500, 300)"), "true");
    EXPECT_EQ(Eval("joy.IsDraging and joy.fingerId == 0 and #downs == 1 and downs[1].x == 500"), "true");
    EXPECT_EQ(Eval("tostring(joy.backGround.position)"),
              "(500.00, 300.00, 0.00)");  // the pad jumps under the finger
    // The finger is (300, 400) from the press point, a length of 500; scaled down to the radius of
    // 100 that gives (60, 80).
    Run("Send('drag', 0, 800, 700)");
    EXPECT_EQ(Eval("tostring(joy.dir)"), "(60.00, 80.00)");
    // The direction (60, 80) lies at 53.13 degrees; less 90 that is -36.87, which reads as 323.13
    // in the range 0 to 360.
    EXPECT_EQ(Eval("handle.activeSelf and string.format('%.2f', handle.transform.localEulerAngles.z)"),
              "323.13");
    Frames(1);
    // The published value is dir divided by the radius, and it is read after a frame because
    // publishing happens per frame and not per drag event.
    EXPECT_EQ(Eval("Last()"), "0.60 0.80");
    // a second finger is ignored until the first is released
    Run("Send('pointerDown', 1, 10, 10); Send('drag', 1, 10, 500)");
    EXPECT_EQ(Eval("joy.fingerId == 0 and #downs == 1 and tostring(joy.dir)"), "(60.00, 80.00)");
    Run("Send('pointerUp', 1, 0, 0)");
    // Lua's "and" yields its second operand when the first is true, so "0" shows both that the
    // drag goes on and that no release was reported.
    EXPECT_EQ(Eval("joy.IsDraging and #ups"), "0");
    Run("Send('pointerUp', 0, 810, 710)");
    // The terms are the negated expectations, so "false" requires all of them to hold: drag over,
    // one release, at x 810.
    EXPECT_EQ(Eval("joy.IsDraging or #ups ~= 1 or ups[1].x ~= 810"), "false");
    EXPECT_EQ(Eval("tostring(joy.backGround.localPosition) .. tostring(joy.dir)"),
              "(100.00, 100.00, 0.00)(0.00, 0.00)");
    EXPECT_EQ(Eval("handle.activeSelf"), "false");
    // right and middle mouse buttons (ids -2, -3) never take the joystick
    Run("Send('pointerDown', -2, 5, 5)");
    EXPECT_EQ(Eval("joy.IsDraging"), "false");
}

TEST_F(JoystickTest, AxisMaskDisableAndStaticMode) {
    // The drag of (30, 40) is only 50 long, within the radius, so the mask alone changes it by
    // dropping y.
    Run("joy.activatedAxis = CS.Joystick.Direction.Horizontal; Send('pointerDown', 3, 0, 0); Send('drag', 3, "
        "30, 40)");
    Frames(1);
    EXPECT_EQ(Eval("tostring(joy.dir) .. ' ' .. Last()"), "(30.00, 0.00) 0.30 0.00");  // not renormalised
    Run("joy.enabled = false");
    EXPECT_EQ(Eval("joy.IsDraging or #ups > 0 or joy.dir.x ~= 0"), "false");  // reset without OnPointerUp
    Run("joy.enabled = true; joy.DynamicJoystick = false");
    EXPECT_EQ(Eval("joyImage.raycastTarget == false and handleImage.raycastTarget == true"), "true");
    // The pad is moved while the joystick is static; switching the mode on and off again makes the
    // new place the stored origin.
    Run("joy.backGround.localPosition = E.Vector3(7, 7, 0); joy.DynamicJoystick = true; joy.DynamicJoystick "
        "= false");
    EXPECT_EQ(Eval("tostring(joy.backGroundOriginLocalPostion)"), "(7.00, 7.00, 0.00)");
    // Pointer 3 was let go when the component was disabled, so pointer 0 can take the joystick
    // now, and it keeps it for the zero-radius drag below.
    Run("Send('pointerDown', 0, 300, 300)");
    EXPECT_EQ(Eval("tostring(joy.backGround.localPosition)"), "(7.00, 7.00, 0.00)");  // a static pad stays
    // a zero radius publishes no deflection instead of dividing by zero
    Run("joy.maxRadius = 0; Send('drag', 0, 400, 300)");
    Frames(1);
    EXPECT_EQ(Eval("Last()"), "0.00 0.00");
}

TEST_F(JoystickTest, DirectionArrowTurnsWithTheValue) {
    Run(R"(
        arrowGo = E.GameObject('arrow')
        arrowGo.transform:SetParent(go.transform)
        arrow = arrowGo:AddComponent(CS.DirectionArrow)
    )");
    Frames(1);
    EXPECT_EQ(Eval("arrow.joystick == joy and arrowGo.activeSelf"), "false");
    // Angles are compared as text, which tells -0.00 from 0.00 and -180.00 from 180.00; the first
    // pair would be equal as numbers.
    const struct {
        const char* v;
        const char* angle;
    } cases[] = {
        {"-1, 0", "-180.00"}, {"0, 1", "90.00"}, {"0, -1", "-90.00"}, {"1, 0", "-0.00"}, {"0, 0", "-0.00"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(
            Eval(std::string("string.format('%.2f', CS.DirectionArrow.AngleFor(E.Vector2(") + c.v + ")))"),
            c.angle);
    }
    // Dragging straight up gives the 90 degrees of the (0, 1) case; the arrow shows it after the
    // next frame.
    Run("Send('pointerDown', 0, 0, 0); Send('drag', 0, 0, 50)");
    Frames(1);
    EXPECT_EQ(Eval("arrowGo.activeSelf and string.format('%.2f', arrowGo.transform.localEulerAngles.z)"),
              "90.00");
    Run("Send('pointerUp', 0, 0, 50)");
    // The release hides the arrow at once, before another frame runs.
    EXPECT_EQ(Eval("arrowGo.activeSelf"), "false");
    Frames(1);  // a (0, 0) value leaves it hidden
    EXPECT_EQ(Eval("arrowGo.activeSelf"), "false");
    // without a joystick above it the arrow reports and does nothing
    Run("lone = E.GameObject('lone'):AddComponent(CS.DirectionArrow)");
    Frames(1);
    // The lone arrow also stays active, unlike the one under the joystick, which is hidden at
    // rest.
    EXPECT_EQ(Eval("lone.joystick == nil and lone.gameObject.activeSelf"), "true");
}

}  // namespace
