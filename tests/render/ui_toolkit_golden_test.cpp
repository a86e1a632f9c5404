// A small toolkit screen built from Lua and drawn through the engine's UI pass: a panel background, a
// picture from a package, a text, a button, an outlined rectangle, an ellipse and a mirrored picture, with
// pixels checked by value.
#include <fstream>
#include <sstream>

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

// docs/ui-packages.md's script example, as it stands in the page, drawn: the dark row with its coin,
// "120 coins" in white centred on the row's height, the light entry with "12" and the caret after it.
TEST_F(ToolkitGolden, DocsExample) {
    engine::Screen::SetResolution(240, 80);
    std::ifstream in(std::string(MRV_SOURCE_DIR) + "/docs/ui-packages.md");
    std::stringstream page;
    page << in.rdbuf();
    std::string doc = page.str();
    size_t start = doc.find("```lua\n", doc.find("## From a script"));
    ASSERT_NE(start, std::string::npos);
    start += 7;
    std::string example = doc.substr(start, doc.find("```", start) - start);
    // The page runs it through mrv script, where the last line waits a frame; here the frame is drawn next.
    size_t yield = example.rfind("coroutine.yield()");
    ASSERT_NE(yield, std::string::npos);
    example.erase(yield, std::string("coroutine.yield()").size());
    Run(example);
    world.Step();
    engine::FrameImage f;
    std::string error;
    ASSERT_TRUE(engine::DrawOffscreen(world, f, error)) << error;
    auto count = [&](int x0, int y0, int x1, int y1, auto pick) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += pick(golden::Pixel(f, x, y));
        return n;
    };
    auto white = [](const uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; };
    auto dark = [](const uint8_t* p) { return p[0] < 90 && p[1] < 90 && p[2] < 90; };
    EXPECT_EQ(Rgb(golden::Pixel(f, 30, 30)), "255,215,0");     // the coin
    EXPECT_EQ(Rgb(golden::Pixel(f, 178, 28)), "240,240,240");  // the entry's box
    EXPECT_GT(count(64, 30, 174, 50, white), 30) << "no white price text in the middle of the row";
    EXPECT_EQ(count(64, 20, 174, 27, white), 0) << "the price text is not centred on the row's height";
    EXPECT_GT(count(178, 30, 214, 50, dark), 15) << "no text in the entry";
    golden::Expect(f, "ui_docs_example.png", 0.02);
}

// A text of a fixed width breaks its lines there; one that sizes itself stays on one line however long.
TEST_F(ToolkitGolden, TextWrapsAtAFixedWidthOnly) {
    Run(R"lua(
      local UI = CS.UI
      UI.Package.AddPackage([[
package Wrap
component Screen 160 120
  text fixed 0 0 70 60 text="Sword of the north" size=14 color=#ffffff autoSize=none
  text free 0 80 10 20 text="Sword of the north" size=14 color=#ffffff
end
]])
      screen = UI.Package.CreateObject("Wrap", "Screen")
      UI.Root.inst:AddChild(screen)
    )lua");
    EXPECT_EQ(Eval("screen:GetChild('fixed').width"), "70.0");
    EXPECT_GT(std::stod(Eval("screen:GetChild('free').width")), 100) << "the free text did not size itself";
    world.Step();
    engine::FrameImage f;
    std::string error;
    ASSERT_TRUE(engine::DrawOffscreen(world, f, error)) << error;
    // Rows of the frame holding white ink, in a band.
    auto inkRows = [&](int y0, int y1, int x0, int x1) {
        int rows = 0;
        for (int y = y0; y < y1; ++y) {
            bool lit = false;
            for (int x = x0; x < x1; ++x) lit = lit || golden::Pixel(f, x, y)[0] > 200;
            rows += lit;
        }
        return rows;
    };
    EXPECT_EQ(inkRows(0, 60, 72, 160), 0) << "the fixed text ran past its width";
    EXPECT_GT(inkRows(17, 60, 0, 70), 5) << "the fixed text did not break onto a second line";
    EXPECT_GT(inkRows(80, 100, 72, 160), 5) << "the self-sizing text broke its line";
    EXPECT_EQ(inkRows(100, 120, 0, 160), 0) << "the self-sizing text broke its line";
}

}  // namespace
