// A small toolkit screen built from Lua and drawn through the engine's UI pass: a panel background, a
// picture from a package, a text, a button, an outlined rectangle, an ellipse and a mirrored picture, with
// pixels checked by value.
#include "engine/app/application.h"
#include "engine/render/screen_capture.h"
#include "kit/ui_toolkit/ui_toolkit.h"
#include "render/golden.h"
#include "render/render_lua_fixture.h"

namespace {

class ToolkitGolden : public RenderLuaTest {
  protected:
    ToolkitGolden() {
        engine::Screen::SetResolution(160, 120);
        Clear();
    }
    ~ToolkitGolden() override {
        Clear();
        engine::Screen::SetResolution(1334, 750);
    }
    static void Clear() {
        kit::ui::Root::inst().RemoveChildren(0, -1, true);
        kit::ui::Package::RemoveAllPackages();
    }
    static std::string Rgb(const uint8_t* p) {
        return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
    }
};

TEST_F(ToolkitGolden, SmallScreen) {
    Run(R"lua(
      local UI = CS.UI
      UI.Package.AddPackage([[
package Shot
image Dot 16 16 color=#ffff00
component Screen 140 100
  shape bg 0 0 140 100 fill=#202040
  image dot 10 10 16 16 url=ui://Shot/Dot
  text caption 40 10 90 20 text=Hello size=16 color=#ffffff
  button ok 20 60 100 30 title=OK
  shape frame 60 40 30 20 fill=#00ff00 line=3 lineColor=#ffffff
  shape blob 100 40 20 20 fill=#ff00ff ellipse=1
end
]])
      local s = UI.Package.CreateObject("Shot", "Screen")
      s:SetXY(10, 10)
      local ok = s:GetChild("ok")
      local face = UI.Shape(); face:DrawRect(100, 30, 0, CS.Engine.Color.black, CS.Engine.Color(0.8, 0.2, 0.2, 1))
      ok:AddChildAt(face, 0)
      UI.Root.inst:AddChild(s)
      -- a two-colour picture, mirrored: green shows on the left
      local t = CS.Engine.Texture2D(8, 4)
      for y = 0, 3 do for x = 0, 7 do t:SetPixel(x, y, x < 4 and CS.Engine.Color.blue or CS.Engine.Color.green) end end
      t:Apply()
      UI.Package.GetByName("Shot"):AddTexture("Split", t)
      local flip = UI.Picture(); flip.url = "ui://Shot/Split"; flip:SetSize(16, 8); flip:SetXY(130, 10); flip.flipX = true
      UI.Root.inst:AddChild(flip)
      local hidden = UI.Shape(); hidden:DrawRect(20, 20, 0, CS.Engine.Color.black, CS.Engine.Color.green)
      hidden:SetXY(130, 90); hidden.visible = false
      UI.Root.inst:AddChild(hidden)
    )lua");
    world.Step();  // the toolkit draws in the frame's late update
    world.Step();  // canvases lay out in the frame
    engine::FrameImage f;
    std::string error;
    ASSERT_TRUE(engine::DrawOffscreen(world, f, error)) << error;
    EXPECT_EQ(Rgb(golden::Pixel(f, 12, 105)), "32,32,64");   // the panel background
    EXPECT_EQ(Rgb(golden::Pixel(f, 28, 28)), "255,255,0");   // the picture (20..36)
    EXPECT_EQ(Rgb(golden::Pixel(f, 35, 75)), "204,51,51");   // the button's face (30..130, 70..100)
    EXPECT_EQ(Rgb(golden::Pixel(f, 5, 5)), "49,77,121");     // outside: the sky
    EXPECT_EQ(Rgb(golden::Pixel(f, 145, 105)), "32,32,64");  // the hidden shape is not drawn
    int bright = 0;
    for (int x = 50; x < 140; ++x)
        bright += golden::Pixel(f, x, 28)[0] > 200 && golden::Pixel(f, x, 28)[2] > 200;
    EXPECT_GT(bright, 3) << "no caption drawn";
    golden::Expect(f, "ui_toolkit_screen.png", 0.02);
}

}  // namespace
