// CS.Engine.Camera as the scripts use it: the main camera, orthographic view size and the conversions.
#include "engine/app/application.h"
#include "lua_fixture.h"

namespace {

class CameraLua : public EngineLuaTest {
  protected:
    // The pixel values in these tests follow from this size: the centre is (667, 375) and the
    // aspect is 1334 / 750 = 1.77867.
    CameraLua() { engine::Screen::SetResolution(1334, 750); }
};

// The steps build on one another: an untagged camera is found by its object's name, a tagged one
// then takes precedence, and disabling the tagged one brings the lookup back to the name. The
// disabled camera also drops out of allCameras, which leaves one of the two.
TEST_F(CameraLua, MainCameraByTagThenByName) {
    Run(R"(
        local E = CS.Engine
        assert(E.Camera.main == nil)
        local named = E.GameObject('Main Camera'):AddComponent(E.Camera)
        assert(E.Camera.main == named)
        local other = E.GameObject('Other')
        local tagged = other:AddComponent(E.Camera)
        other.tag = 'MainCamera'
        assert(E.Camera.main == tagged)
        tagged.enabled = false
        assert(E.Camera.main == named)
        assert(#E.Camera.allCameras == 1)
    )");
}

TEST_F(CameraLua, OrthographicConversions) {
    Run(R"(
        local E = CS.Engine
        cam = E.GameObject('Main Camera'):AddComponent(E.Camera)
        cam.transform.position = E.Vector3(10, 5, -10)
    )");
    // Rows run in order on the global cam, so a row that changes it affects those after it. At
    // size 5 the lower left corner is x = 10 - 5 x 1.77867 = 1.11, y = 5 - 5 = 0. Once size is 3
    // and aspect 2, the upper right corner is (10 + 6, 5 + 3) = (16, 8), until ResetAspect goes
    // back to the screen's own ratio.
    const struct {
        const char* expr;
        const char* expected;
    } cases[] = {
        {"cam.orthographic and cam.orthographicSize", "5.0"},
        {"string.format('%.5f', cam.aspect)", "1.77867"},
        {"cam.pixelWidth .. 'x' .. cam.pixelHeight", "1334x750"},
        {"tostring(cam:WorldToScreenPoint(CS.Engine.Vector3(10, 5, 0)))", "(667.00, 375.00, 10.00)"},
        {"tostring(cam:WorldToScreenPoint(CS.Engine.Vector3(10 + 5 * 1334 / 750, 10, 0)))",
         "(1334.00, 750.00, 10.00)"},
        {"tostring(cam:ScreenToWorldPoint(CS.Engine.Vector3(0, 0, 10)))", "(1.11, 0.00, 0.00)"},
        {"tostring(cam:ScreenToWorldPoint(CS.Engine.Vector3(667, 375, 0)))", "(10.00, 5.00, -10.00)"},
        {"tostring(cam:WorldToViewportPoint(CS.Engine.Vector3(10, 7.5, 3)))", "(0.50, 0.75, 13.00)"},
        // the view width that the camera followers use: 2 x size x aspect
        {"(function() cam.orthographicSize = 3; cam.aspect = 2; return 2 * cam.orthographicSize * cam.aspect "
         "end)()",
         "12.0"},
        {"tostring(cam:ScreenToWorldPoint(CS.Engine.Vector3(1334, 750, 10)))", "(16.00, 8.00, 0.00)"},
        {"(function() cam:ResetAspect() return string.format('%.3f', cam.aspect) end)()", "1.779"},
        {"tostring(cam:ScreenPointToRay(CS.Engine.Vector3(667, 375, 0)).direction)", "(0.00, 0.00, 1.00)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expr);
        EXPECT_EQ(Eval(c.expr), c.expected);
    }
}

TEST_F(CameraLua, ViewportRectAndPerspective) {
    Run(R"(
        local E = CS.Engine
        cam = E.GameObject('cam'):AddComponent(E.Camera)
        cam.rect = E.Rect(0.5, 0, 0.5, 1)     -- right half of the screen
    )");
    EXPECT_EQ(Eval("cam.pixelWidth"), "667");
    // The centre of the right half is 667 + 667 / 2 = 1000.5. The depth is 0 because the point
    // lies at the camera's own position.
    EXPECT_EQ(Eval("tostring(cam:WorldToScreenPoint(CS.Engine.Vector3(0, 0, 0)))"),
              "(1000.50, 375.00, 0.00)");
    Run("cam.rect = CS.Engine.Rect(0, 0, 1, 1); cam.orthographic = false; cam.fieldOfView = 90; cam.aspect = "
        "1");
    // at distance 10 with a 90 degree view the screen edge is 10 units off the axis
    EXPECT_EQ(Eval("tostring(cam:WorldToScreenPoint(CS.Engine.Vector3(10, 0, 10)))"),
              "(1334.00, 375.00, 10.00)");
    // The upper left corner at depth 4: half the view is 4 x tan 45 = 4 both ways, hence x = -4
    // and y = 4.
    EXPECT_EQ(Eval("tostring(cam:ScreenToWorldPoint(CS.Engine.Vector3(0, 750, 4)))"), "(-4.00, 4.00, 4.00)");
}

}  // namespace
