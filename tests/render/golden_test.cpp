// Small scenes built from Lua, drawn offscreen and compared with stored frames; a few pixels checked by
// value so that a wrong stored frame cannot hide a wrong place.
#include "render/golden.h"

#include <algorithm>
#include <filesystem>

#include "engine/app/application.h"
#include "engine/render/screen_capture.h"
#include "render/render_lua_fixture.h"

namespace {

// Fixture for the drawing tests. Each test builds a scene with Run, takes a picture with Frame and
// reads single pixels from it. The 160 x 120 screen makes the arithmetic come out whole: a view 10
// units high over 120 px gives 12 px per unit, so sprite edges placed on twelfths of a unit land
// between pixels and exact colours can be expected right up to an edge.
class GoldenTest : public RenderLuaTest {
  protected:
    // The base constructor has already run here, so the resolution is changed on a fixture that is
    // set up, but before the test body creates canvases or draws.
    GoldenTest() { engine::Screen::SetResolution(160, 120); }
    // The resolution is set through a static call and is not part of the fixture, so it would stay
    // at 160 x 120 for later tests in the same process if it were not set back here.
    ~GoldenTest() override { engine::Screen::SetResolution(1334, 750); }
    // Steps the world once and then draws it, so every call moves game time on by a frame. Tests
    // that depend on time must count these steps too. A failed draw is recorded as a test failure,
    // but the test goes on with whatever is in the image.
    engine::FrameImage Frame() {
        world.Step();  // canvases lay out in the frame
        engine::FrameImage f;
        std::string error;
        EXPECT_TRUE(engine::DrawOffscreen(world, f, error)) << error;
        return f;
    }
    // Leaves alpha out and gives decimal text such as "49,77,121", so a failed comparison prints
    // both colours readably.
    static std::string Rgb(const uint8_t* p) {
        return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
    }
};

TEST_F(GoldenTest, SpritesThroughTheMainCamera) {
    // Has to run before the scene script, which uses E and solid without defining them.
    Run(kSolidTextures);
    Run(R"lua(
      local cam = E.GameObject("Main Camera")
      cam.transform.position = E.Vector3(1, 0, -10)
      -- 24 px per unit; the view is 10 units high over 120 px, so 12 frame pixels per unit
      local red = E.Sprite.Create(solid(24, 24, E.Color.red), E.Rect(0, 0, 24, 24), E.Vector2(0.5, 0.5), 24)
      local a = E.GameObject("a"):AddComponent(E.SpriteRenderer)
      a.sprite = red
      a.transform.position = E.Vector3(3, 1, 0)            -- centre at frame (104, 48)
      -- left half green, right half blue: flipped, blue shows on the left
      local t = E.Texture2D(24, 12)
      for y = 0, 11 do for x = 0, 23 do t:SetPixel(x, y, x < 12 and E.Color.green or E.Color.blue) end end
      t:Apply()
      local b = E.GameObject("b"):AddComponent(E.SpriteRenderer)
      b.sprite = E.Sprite.Create(t, E.Rect(0, 0, 24, 12), E.Vector2(0.5, 0.5), 12)
      b.flipX = true
      b.transform.position = E.Vector3(-2, -2, 0)          -- 24 x 12 frame pixels around (44, 84)
      -- the same place, lower order: hidden under a
      local c = E.GameObject("c"):AddComponent(E.SpriteRenderer)
      c.sprite = E.Sprite.Create(solid(24, 24, E.Color.yellow), E.Rect(0, 0, 24, 24), E.Vector2(0.5, 0.5), 24)
      c.transform.position = E.Vector3(3, 1, 0)
      c.sortingOrder = -1
      local faded = E.GameObject("faded"):AddComponent(E.SpriteRenderer)
      faded.sprite = red
      faded.color = E.Color(1, 1, 1, 0.5)
      faded.transform.position = E.Vector3(-3, 2, 0)
    )lua");
    // With the camera at (1, 0), world (wx, wy) falls on frame (80 + (wx - 1) * 12, 60 - wy * 12);
    // frame y grows downwards. For sprite a at (3, 1) that is (104, 48). It is 24 px at 24 per
    // unit, so one unit or 12 frame pixels wide, and covers x 98..109 and y 42..53.
    auto f = Frame();
    // Sprite c lies at exactly the same place with sorting order -1, so yellow here would mean
    // that the order was ignored.
    EXPECT_EQ(Rgb(golden::Pixel(f, 104, 48)), "255,0,0");
    EXPECT_EQ(Rgb(golden::Pixel(f, 109, 53)), "255,0,0");    // inside the lower-right corner
    EXPECT_EQ(Rgb(golden::Pixel(f, 117, 48)), "49,77,121");  // just outside: the background
    // Sprite b covers x 32..55, so 36 and 52 lie one in each half. Without flipX the two colours
    // would be exchanged.
    EXPECT_EQ(Rgb(golden::Pixel(f, 36, 84)), "0,0,255");     // flipped: blue on the left
    EXPECT_EQ(Rgb(golden::Pixel(f, 52, 84)), "0,255,0");
    const uint8_t* half = golden::Pixel(f, 32, 36);  // half red over the background
    // Blending at alpha 0.5 gives red (255 + 49) / 2 = 152 and blue 121 / 2 = 60. The margin of 3
    // allows for rounding in the blend.
    EXPECT_NEAR(half[0], (255 + 49) / 2, 3);
    EXPECT_NEAR(half[2], 121 / 2, 3);
    // Comes after the pixel checks on purpose: when the stored files are being rewritten, Expect
    // compares nothing, and the checks above are what still hold the picture to known places.
    golden::Expect(f, "sprites.png");
}

// A texture stands for a sprite wherever one is expected (a PNG asset loads as a texture): the whole
// texture, pivot at the centre, 100 pixels per unit, one sprite per texture.
TEST_F(GoldenTest, TextureWhereASpriteIsExpected) {
    Run(kSolidTextures);
    Run(R"lua(
      E.GameObject("Main Camera").transform.position = E.Vector3(0, 0, -10)
      tex = solid(100, 50, E.Color.red)                   -- 1 x 0.5 units: 12 x 6 frame pixels
      a = E.GameObject("a"):AddComponent(E.SpriteRenderer)
      a.sprite = tex
      a.transform.position = E.Vector3(2, 0, 0)            -- centred at frame (104, 60)
      b = E.GameObject("b"):AddComponent(E.SpriteRenderer)
      b.sprite = tex
      local canvas = E.GameObject("Canvas")
      canvas:AddComponent(E.Canvas)
      local go = E.GameObject("img")
      go.transform:SetParent(canvas.transform, false)
      img = go:AddComponent(E.Image)
      img.sprite = tex
      local rt = go:GetComponent(E.RectTransform)
      rt.sizeDelta = E.Vector2(20, 20); rt.anchoredPosition = E.Vector2(-60, -40)  -- frame (10..30, 90..110)
    )lua");
    // These three go through Lua and need no drawing. The pivot is in texture pixels, so the
    // centre of a 100 x 50 texture reads (50, 25). The equality check proves that assigning the
    // same texture three times, twice to renderers and once to an image, yields one sprite and not
    // three equal ones.
    EXPECT_EQ(Eval("a.sprite.pixelsPerUnit"), "100.0");
    EXPECT_EQ(Eval("tostring(a.sprite.pivot)"), "(50.00, 25.00)");
    EXPECT_EQ(Eval("a.sprite == b.sprite and img.sprite == a.sprite and a.sprite.texture == tex"), "true");
    auto f = Frame();
    // Sprite a covers x 98..109 and y 57..62, so this pixel and the next sit near opposite
    // corners. A wrong pixels-per-unit value would move the edges away from them.
    EXPECT_EQ(Rgb(golden::Pixel(f, 99, 58)), "255,0,0");
    EXPECT_EQ(Rgb(golden::Pixel(f, 109, 62)), "255,0,0");
    EXPECT_EQ(Rgb(golden::Pixel(f, 111, 60)), "49,77,121");  // past its right edge
    EXPECT_EQ(Rgb(golden::Pixel(f, 20, 100)), "255,0,0");    // the image
}

// A quarter turn takes the sprite's left side to the bottom, which tells a correct rotation from
// one in the wrong direction or from none: unturned, both pixels in column 80 would have the same
// colour.
TEST_F(GoldenTest, TurnedSpriteDrawsAsTriangles) {
    Run(kSolidTextures);
    Run(R"lua(
      -- left half green, right half blue, turned a quarter anticlockwise: green below, blue above
      local t = E.Texture2D(24, 24)
      for y = 0, 23 do for x = 0, 23 do t:SetPixel(x, y, x < 12 and E.Color.green or E.Color.blue) end end
      t:Apply()
      local s = E.GameObject("s"):AddComponent(E.SpriteRenderer)
      s.sprite = E.Sprite.Create(t, E.Rect(0, 0, 24, 24), E.Vector2(0.5, 0.5), 12)
      s.transform.rotation = E.Quaternion.Euler(0, 0, 90)
    )lua");
    auto f = Frame();  // 24 x 24 frame pixels around the centre (80, 60)
    EXPECT_EQ(Rgb(golden::Pixel(f, 80, 66)), "0,255,0");
    EXPECT_EQ(Rgb(golden::Pixel(f, 80, 54)), "0,0,255");
    // The sprite ends at x 91, so column 95 is background. A sprite drawn too large would reach
    // it.
    EXPECT_EQ(Rgb(golden::Pixel(f, 95, 60)), "49,77,121");
}

TEST_F(GoldenTest, UiTextOverTheWorld) {
    Run(kSolidTextures);
    Run(R"lua(
      local canvas = E.GameObject("Canvas")
      canvas:AddComponent(E.Canvas)
      local panel = E.GameObject("Panel")
      panel.transform:SetParent(canvas.transform, false)
      local img = panel:AddComponent(E.Image)
      img.color = E.Color(0, 0, 0, 1)
      panel:GetComponent(E.RectTransform).sizeDelta = E.Vector2(140, 40)
      local label = E.GameObject("Label")
      label.transform:SetParent(panel.transform, false)
      local text = label:AddComponent(E.Text)
      text.text = "Hello mrv"
      text.fontSize = 16
      text.color = E.Color.white
      text.alignment = E.TextAnchor.MiddleCenter
      label:GetComponent(E.RectTransform).sizeDelta = E.Vector2(140, 40)
    )lua");
    // The 140 x 40 panel is centred on the screen and covers x 10..149 and y 40..79, so (12, 42)
    // is just inside its top-left corner, away from the centred text.
    auto f = Frame();
    // The panel's corners are black, its text white-ish somewhere along the middle row; outside, the sky.
    EXPECT_EQ(Rgb(golden::Pixel(f, 12, 42)), "0,0,0");
    EXPECT_EQ(Rgb(golden::Pixel(f, 5, 5)), "49,77,121");
    // Glyph shapes depend on the font, so no single text pixel is checked. Bright pixels are
    // counted along the middle row instead; the black panel adds none, and more than 5 means that
    // glyphs were drawn.
    int bright = 0;
    for (int x = 20; x < 140; ++x) bright += golden::Pixel(f, x, 60)[0] > 200;
    EXPECT_GT(bright, 5) << "no text drawn";
    // Text edges are allowed twice the default share: 0.02 of the 19200 pixels is 384, where the
    // default 0.01 allows 192.
    golden::Expect(f, "ui_text.png", 0.02);
}

// Latin and CJK in one text, each glyph from the first face of the chain that has it; a character no face
// has draws as the replacement character, which a CJK glyph must not look like (an empty box would).
TEST_F(GoldenTest, LatinAndCjkTextDrawThroughTheFallbackChain) {
    Run(kSolidTextures);
    Run(R"lua(
      local canvas = E.GameObject("Canvas")
      canvas:AddComponent(E.Canvas)
      local function label(name, text, x, y, w)
        local go = E.GameObject(name)
        go.transform:SetParent(canvas.transform, false)
        local t = go:AddComponent(E.Text)
        t.text = text
        t.fontSize = 20
        t.color = E.Color.white
        t.alignment = E.TextAnchor.UpperLeft
        local rt = go:GetComponent(E.RectTransform)
        rt.anchorMin = E.Vector2(0, 1); rt.anchorMax = E.Vector2(0, 1); rt.pivot = E.Vector2(0, 1)
        rt.anchoredPosition = E.Vector2(x, -y); rt.sizeDelta = E.Vector2(w, 30)
      end
      label("mixed", "Hi 关闭日志", 4, 4, 150)
      label("cjk", "关", 4, 40, 30)
      label("missing", "\u{0378}", 40, 40, 30)      -- unassigned: no face has it
      label("replacement", "\u{FFFD}", 76, 40, 30)
      label("wrapped", "关闭日志关闭日志", 4, 70, 50)  -- CJK breaks between characters
    )lua");
    auto f = Frame();
    // The ink of a 30 x 30 cell as a bit pattern.
    auto cell = [&](int x0, int y0) {
        // The result has 900 characters, row by row. The background's red is 49 and the text's
        // 255, so the limit of 140 separates ink from sky and turns soft glyph edges into plain on
        // or off.
        std::string bits;
        for (int y = y0; y < y0 + 30; ++y)
            for (int x = x0; x < x0 + 30; ++x) bits += golden::Pixel(f, x, y)[0] > 140 ? '#' : '.';
        return bits;
    };
    auto ink = [](const std::string& bits) { return std::count(bits.begin(), bits.end(), '#'); };
    // The corners repeat the x and y given to the labels, which are anchored and pivoted at the
    // top left, so each cell starts exactly at its label. That equal offset is what lets the
    // patterns be compared character by character below.
    std::string cjk = cell(4, 40), missing = cell(40, 40), replacement = cell(76, 40);
    EXPECT_GT(ink(cjk), 20) << "no CJK glyph drawn";
    // Guards the equality check that follows: two blank cells would be equal as well, and would
    // pass without anything having been drawn.
    EXPECT_GT(ink(missing), 10) << "the missing character drew nothing";
    EXPECT_EQ(missing, replacement) << "a character no face has must draw as the replacement character";
    EXPECT_NE(cjk, replacement) << "the CJK glyph draws as the replacement character";
    // The wrapped text: 50 px hold two characters of 20 px; the rest goes onto the lines below.
    int beside = 0, below = 0;
    // The label starts at (4, 70) and is 50 wide, so its right edge is x 54. The scan covers
    // nearly the full width of the screen, to catch text that went on to the right instead of
    // wrapping.
    for (int y = 70; y < 118; ++y)
        for (int x = 4; x < 150; ++x) {
            bool lit = golden::Pixel(f, x, y)[0] > 140;
            // A bool adds 0 or 1. Counting starts at x 60, which leaves a few columns of slack
            // after the edge at 54.
            beside += lit && x >= 60;
            // Row 96 is 26 px below the label's top, more than the height of one 20 px character,
            // so ink there belongs to a later line.
            below += lit && x < 54 && y >= 96;
        }
    EXPECT_EQ(beside, 0) << "the CJK text ran past its width";
    EXPECT_GT(below, 20) << "the CJK text did not wrap between characters";
    golden::Expect(f, "text_cjk.png", 0.02);
}

TEST_F(GoldenTest, ScrollViewClipsItsContent) {
    Run(kSolidTextures);
    Run(R"lua(
      local canvas = E.GameObject("Canvas"); canvas:AddComponent(E.Canvas)
      local view = E.GameObject("Scroll View"); view.transform:SetParent(canvas.transform, false)
      view:GetComponent(E.RectTransform) -- made by the scroll rect below
      local scroll = view:AddComponent(E.ScrollRect)
      local vrt = view:GetComponent(E.RectTransform); vrt.sizeDelta = E.Vector2(80, 40)
      local viewport = E.GameObject("Viewport"); viewport.transform:SetParent(view.transform, false)
      local port = viewport:AddComponent(E.RectMask2D)
      local prt = viewport:GetComponent(E.RectTransform); prt.sizeDelta = E.Vector2(80, 40)
      local content = E.GameObject("Content"); content.transform:SetParent(viewport.transform, false)
      local img = content:AddComponent(E.Image); img.color = E.Color.green
      local crt = content:GetComponent(E.RectTransform); crt.sizeDelta = E.Vector2(140, 100)
      scroll.viewport = prt; scroll.content = crt
      -- a progress bar a quarter full, under the scroll view
      local bar = E.GameObject("Bar"); bar.transform:SetParent(canvas.transform, false)
      local fill = bar:AddComponent(E.Image); fill.color = E.Color.red
      fill.type = E.Image.Type.Filled; fill.fillAmount = 0.25
      local brt = bar:GetComponent(E.RectTransform); brt.sizeDelta = E.Vector2(100, 10); brt.anchoredPosition = E.Vector2(0, -45)
    )lua");
    // The viewport covers x 40..119 and y 40..79, while the content would cover x 10..149 and y
    // 10..109. The sky pixels checked at (80, 30) and (15, 60) lie inside the content's own
    // rectangle, so they would be green without the clipping.
    auto f = Frame();
    EXPECT_EQ(Rgb(golden::Pixel(f, 80, 60)), "0,255,0");     // inside the viewport
    EXPECT_EQ(Rgb(golden::Pixel(f, 80, 30)), "49,77,121");   // content above the viewport: clipped
    EXPECT_EQ(Rgb(golden::Pixel(f, 15, 60)), "49,77,121");   // and to its left
    EXPECT_EQ(Rgb(golden::Pixel(f, 41, 41)), "0,255,0");     // the viewport's top-left pixel
    EXPECT_EQ(Rgb(golden::Pixel(f, 32, 105)), "255,0,0");    // the bar's filled quarter (x 30..55)
    // This pixel tests two things: it would be red if the fill amount were ignored, since the
    // whole bar reaches x 129, and it also lies inside the unclipped content's rectangle.
    EXPECT_EQ(Rgb(golden::Pixel(f, 60, 105)), "49,77,121");  // and beyond it
    golden::Expect(f, "scroll_clip.png");
}

// The leftmost column in row y holding pure red (the caret's colour here), -1 when none.
int RedColumn(const engine::FrameImage& f, int y) {
    for (int x = 0; x < f.width; ++x) {
        const uint8_t* p = golden::Pixel(f, x, y);
        // The match must be exact. The white field has red 255 too, and the soft edges of black
        // text on white are grey, so only green and blue at zero single out the caret.
        if (p[0] == 255 && p[1] == 0 && p[2] == 0) return x;
    }
    return -1;
}

TEST_F(GoldenTest, FocusedInputFieldDrawsABlinkingCaretAfterItsText) {
    Run(kSolidTextures);
    Run(R"lua(
      local canvas = E.GameObject("Canvas"); canvas:AddComponent(E.Canvas)
      local go = E.GameObject("Field"); go.transform:SetParent(canvas.transform, false)
      go:AddComponent(E.Image).color = E.Color.white
      go:GetComponent(E.RectTransform).sizeDelta = E.Vector2(140, 30)
      field = go:AddComponent(E.InputField)
      local label = E.GameObject("Text"); label.transform:SetParent(go.transform, false)
      local text = label:AddComponent(E.Text)
      text.fontSize = 16; text.color = E.Color.black; text.alignment = E.TextAnchor.MiddleLeft
      label:GetComponent(E.RectTransform).sizeDelta = E.Vector2(140, 30)
      field.textComponent = text
      field.caretColor = E.Color.red
      field.caretWidth = 2
      field.caretBlinkRate = 0
    )lua");
    // The caret blink rate is 0 for this first part, so the number of frames taken does not matter
    // to whether the caret shows.
    EXPECT_EQ(RedColumn(Frame(), 60), -1) << "no caret without the focus";
    Run("field:ActivateInputField()");
    // The field and its label are both 140 x 30 and centred, so they cover x 10..149 and y 45..74.
    // Left-aligned text starts at x 10, and a 16 px caret around row 60 covers rows 52..67. Row 45
    // is therefore inside the field but above the caret.
    auto empty = Frame();
    EXPECT_EQ(RedColumn(empty, 60), 10) << "an empty field: the caret at the text's left edge";
    EXPECT_EQ(RedColumn(empty, 52), 10) << "one font size high around the middle";
    EXPECT_EQ(RedColumn(empty, 45), -1);
    Run("field.text = 'Hi'");
    auto typed = Frame();
    // The width of "Hi" depends on the font, so the check only asks that the caret moved more than
    // 4 px from its place at 10.
    EXPECT_GT(RedColumn(typed, 60), 14) << "after the typed text";
    // The caret takes the found column and the one after it. Green tells the next pixel apart: 255
    // on the white field, 0 in the red caret.
    EXPECT_EQ(golden::Pixel(typed, RedColumn(typed, 60) + 2, 60)[1], 255)
        << "two pixels wide, then the field";
    // Compared before blinking is switched on, so the stored frame cannot depend on the blink
    // phase.
    golden::Expect(typed, "input_caret.png", 0.02);
    // Blinking on the virtual clock (60 frames a second): on for the first half of each second.
    Run("field.caretBlinkRate = 1; field:DeactivateInputField(); field:ActivateInputField()");
    // Frames are counted from the reactivation above: 20 of 60 is a third of a second, in the lit
    // half.
    for (int i = 0; i < 20; ++i) world.Step();
    Run("assert(field.caretVisible, 'lit in the first half')");
    // Now 40 frames, two thirds of a second, in the dark half. The Frame call below adds frame 41,
    // still dark.
    for (int i = 0; i < 20; ++i) world.Step();
    Run("assert(not field.caretVisible, 'dark in the second half')");
    EXPECT_EQ(RedColumn(Frame(), 60), -1) << "and not drawn while dark";
    // With the frame drawn above this makes 61, just past one second, so the second period has
    // begun and the caret is lit.
    for (int i = 0; i < 20; ++i) world.Step();
    Run("assert(field.caretVisible, 'lit again'); field:DeactivateInputField()");
    // Drawn at frame 62, when a focused field would show its caret. Its absence must therefore
    // come from the lost focus and not from the blinking.
    EXPECT_EQ(RedColumn(Frame(), 60), -1) << "gone with the focus";
}

TEST_F(GoldenTest, WorldSpaceCanvasDrawsThroughTheCamera) {
    Run(kSolidTextures);
    Run(R"lua(
      local cam = E.GameObject("Main Camera"):AddComponent(E.Camera)
      cam.transform.position = E.Vector3(1, 0, -10)  -- 12 frame pixels per unit
      -- 200 x 100 canvas units at a hundredth: 2 x 1 world units around (3, 1), frame (104, 48)
      local board = E.GameObject("Board")
      local canvas = board:AddComponent(E.Canvas)
      canvas.renderMode = E.RenderMode.WorldSpace
      local brt = board:GetComponent(E.RectTransform)
      brt.sizeDelta = E.Vector2(200, 100)
      board.transform.position = E.Vector3(3, 1, 0)
      board.transform.localScale = E.Vector3(0.01, 0.01, 1)
      local panel = E.GameObject("Panel"); panel.transform:SetParent(board.transform, false)
      panel:AddComponent(E.Image).color = E.Color.red
      panel:GetComponent(E.RectTransform).sizeDelta = E.Vector2(200, 100)
      local label = E.GameObject("Label"); label.transform:SetParent(board.transform, false)
      local text = label:AddComponent(E.Text)
      text.text = "HP"; text.fontSize = 80; text.color = E.Color.white
      text.alignment = E.TextAnchor.MiddleCenter
      label:GetComponent(E.RectTransform).sizeDelta = E.Vector2(200, 100)
      -- a screen-space canvas keeps drawing in screen pixels, over the world-space one
      local hud = E.GameObject("Hud"); hud:AddComponent(E.Canvas)
      local bar = E.GameObject("Bar"); bar.transform:SetParent(hud.transform, false)
      bar:AddComponent(E.Image).color = E.Color.green
      local rt = bar:GetComponent(E.RectTransform); rt.sizeDelta = E.Vector2(20, 20); rt.anchoredPosition = E.Vector2(-60, 40)
    )lua");
    // The board is 2 x 1 world units, or 24 x 12 frame pixels, and covers x 92..115 and y 42..53.
    // Drawn in screen pixels instead, its 200 x 100 units would be larger than the whole width of
    // the screen.
    auto f = Frame();
    EXPECT_EQ(Rgb(golden::Pixel(f, 93, 43)), "255,0,0") << "the board's top-left inside";
    EXPECT_EQ(Rgb(golden::Pixel(f, 115, 53)), "255,0,0") << "its bottom-right inside";
    // The sky is read from a corner where the scene draws nothing, so the two checks below compare
    // against this frame's own background.
    const std::string sky = Rgb(golden::Pixel(f, 150, 110));
    EXPECT_EQ(Rgb(golden::Pixel(f, 90, 48)), sky) << "left of it: the sky";
    EXPECT_EQ(Rgb(golden::Pixel(f, 104, 56)), sky) << "below it";
    int bright = 0;
    for (int y = 42; y < 55; ++y)
        for (int x = 92; x < 116; ++x) bright += golden::Pixel(f, x, y)[1] > 200;
    EXPECT_GT(bright, 10) << "the label drawn at the board's scale (80 units = 10 px)";
    EXPECT_EQ(Rgb(golden::Pixel(f, 20, 20)), "0,255,0") << "the screen-space bar";
    golden::Expect(f, "world_canvas.png", 0.02);
}

TEST_F(GoldenTest, MeshWithATextureAndCaptureScreenshotFromLua) {
    Run(kSolidTextures);
    std::string path = std::string(MRV_BINARY_DIR) + "/golden-out/capture_mesh.png";
    // The capture is written before golden::Expect runs, so the folder that Expect would otherwise
    // create has to exist already.
    std::filesystem::create_directories(std::string(MRV_BINARY_DIR) + "/golden-out");
    // A file left from an earlier run would break the check that nothing is written at once, and
    // could later be read in place of the new capture.
    std::filesystem::remove(path);
    Run(R"lua(
      local go = E.GameObject("tri")
      local mf = go:AddComponent(E.MeshFilter)
      local mr = go:AddComponent(E.MeshRenderer)
      local m = E.Mesh()
      m.vertices = {E.Vector3(-4, -4, 0), E.Vector3(4, -4, 0), E.Vector3(-4, 4, 0)}
      m.uv = {E.Vector2(0, 0), E.Vector2(1, 0), E.Vector2(0, 1)}
      m.triangles = {0, 1, 2}
      mf.sharedMesh = m
      local mat = E.Material(E.Shader.Find("Unlit/Texture"))
      mat.mainTexture = solid(4, 4, E.Color.red)
      mr.sharedMaterial = mat
      E.ScreenCapture.CaptureScreenshot(")lua" +
        path + R"lua(")
    )lua");
    EXPECT_FALSE(std::filesystem::exists(path)) << "written at the end of the frame, not at once";
    // A plain step and not Frame, because the picture under test is the one that the end of the
    // frame writes to the file.
    world.Step();
    engine::FrameImage f;
    std::string error;
    // Stops the test when the file cannot be read, since the pixel checks below need a filled
    // image.
    ASSERT_TRUE(engine::ReadPng(path, f, error)) << error;
    EXPECT_EQ(f.width, 160);
    // The corners fall on frame (32, 108), (128, 108) and (32, 12). The long edge runs from the
    // lower right to the upper left through the centre (80, 60), so (40, 100) and (120, 20) lie on
    // opposite sides of it.
    EXPECT_EQ(Rgb(golden::Pixel(f, 40, 100)), "255,0,0");    // inside the triangle's lower-left
    EXPECT_EQ(Rgb(golden::Pixel(f, 120, 20)), "49,77,121");  // beyond its long edge
    golden::Expect(f, "mesh.png");
    // An empty path raises an error in Lua at the call itself, with "empty" in its message.
    EXPECT_NE(ErrorOf("CS.Engine.ScreenCapture.CaptureScreenshot('')").find("empty"), std::string::npos);
}

// Triangle lists that do not fit the vertices are left out, alone: the renderers batched with them draw.
TEST_F(GoldenTest, BrokenTriangleListsDoNotHideOtherMeshes) {
    // This script defines E itself and needs no textures, so the shared helper script is not run
    // first. The bad mesh keeps its valid triangles as sub-mesh 0. Sub-mesh 1 has index 9 where 4
    // vertices allow 0..3, and sub-mesh 2 has two indices where a triangle needs three. The count
    // of 3 shows that both lists were stored, so it is the drawing that must leave them out.
    Run(R"lua(
      local E = CS.Engine
      local function quad(name, x0, x1)
        local m = E.Mesh()
        m.vertices = {E.Vector3(x0, -4, 0), E.Vector3(x1, -4, 0), E.Vector3(x1, 4, 0), E.Vector3(x0, 4, 0)}
        m.triangles = {0, 1, 2, 0, 2, 3}
        local go = E.GameObject(name)
        go:AddComponent(E.MeshFilter).sharedMesh = m
        go:AddComponent(E.MeshRenderer)  -- no material: drawn white
        return m
      end
      quad("good", -4, -1)
      local bad = quad("bad", 1, 4)
      bad:SetTriangles({0, 1, 9}, 1)   -- an index past the vertices
      bad:SetTriangles({0, 1}, 2)      -- not whole triangles
      assert(bad.subMeshCount == 3)
    )lua");
    auto f = Frame();
    // The good quad covers x 32..67 and the bad one x 92..127, both over y 12..107. Each pixel
    // checked is well inside its quad, and column 80 lies in the gap.
    EXPECT_EQ(Rgb(golden::Pixel(f, 44, 60)), "255,255,255") << "the good mesh";
    EXPECT_EQ(Rgb(golden::Pixel(f, 110, 60)), "255,255,255") << "the bad mesh's whole sub-mesh";
    EXPECT_EQ(Rgb(golden::Pixel(f, 80, 60)), "49,77,121") << "between them";
}

TEST_F(GoldenTest, HighlightDrawsOutlineGlowOverlayAndSeeThrough) {
    Run(kSolidTextures);
    Run(R"lua(
      local cam = E.GameObject("Main Camera")
      cam.transform.position = E.Vector3(1, 0, -10)
      red = E.GameObject("red"):AddComponent(E.SpriteRenderer)
      red.sprite = E.Sprite.Create(solid(24, 24, E.Color.red), E.Rect(0, 0, 24, 24), E.Vector2(0.5, 0.5), 24)
      red.transform.position = E.Vector3(3, 1, 0)           -- frame x 98..109, y 42..53
      -- a yellow one in front of red's left half
      local front = E.GameObject("front"):AddComponent(E.SpriteRenderer)
      front.sprite = E.Sprite.Create(solid(12, 24, E.Color.yellow), E.Rect(0, 0, 12, 24), E.Vector2(0.5, 0.5), 24)
      front.transform.position = E.Vector3(2.75, 1, 0)
      front.sortingOrder = 1
      hl = red.gameObject:AddComponent(CS.Highlight.HighlightEffect)
      hl.outlineColor = E.Color.green
      hl.outlineWidth = 0.5                                  -- two frame pixels
      hl.glow = false
      hl.highlighted = true
    )lua");
    // The front sprite is half a unit wide around x 2.75 and covers frame x 98..103, so 104 is the
    // first column where red is visible. The checks in column 100 ask what happens to the hidden
    // part, those in column 104 to the visible part.
    auto f = Frame();
    EXPECT_EQ(Rgb(golden::Pixel(f, 104, 48)), "255,0,0");  // the sprite itself over its outline
    EXPECT_EQ(Rgb(golden::Pixel(f, 110, 48)), "0,255,0");  // right of it: the outline
    EXPECT_EQ(Rgb(golden::Pixel(f, 111, 48)), "0,255,0");
    EXPECT_EQ(Rgb(golden::Pixel(f, 112, 48)), "49,77,121");  // two pixels wide, then the background
    EXPECT_EQ(Rgb(golden::Pixel(f, 104, 40)), "0,255,0");    // above it too
    EXPECT_EQ(Rgb(golden::Pixel(f, 100, 48)), "255,235,4");  // the front sprite hides red's left

    // red and hl are globals in the first script, so later Run calls can change the same effect.
    // The outline is switched off because it would otherwise colour columns 110 and 111, where the
    // glow rings are read.
    Run(R"lua(
      hl.outline = false
      hl.glow = true
      hl.glowColor = E.Color.white
      hl.glowAmount = 2                                      -- the colour's own alpha in the first ring
      hl.glowPasses = 2
      hl.overlay = 1
      hl.overlayColor = E.Color.blue
      hl.seeThrough = CS.Highlight.SeeThrough.WhenHighlighted
      hl.seeThroughColor = E.Color(0, 1, 1, 1)
    )lua");
    f = Frame();
    EXPECT_EQ(Rgb(golden::Pixel(f, 110, 48)), "255,255,255");  // first glow ring at full strength
    const uint8_t* outer = golden::Pixel(f, 111, 48);          // the second fainter
    // The second ring must lie between the sky's red of 49 and full white: above 49 proves that it
    // was drawn, below 250 that it fades.
    EXPECT_GT(outer[0], 49);
    EXPECT_LT(outer[0], 250);
    EXPECT_EQ(Rgb(golden::Pixel(f, 112, 48)), "49,77,121");
    // see-through last: over the overlay and over the front sprite
    EXPECT_EQ(Rgb(golden::Pixel(f, 104, 48)), "0,255,255");
    // The front sprite was yellow here before. Cyan now shows that the see-through colour fills
    // red's whole shape, the hidden part included.
    EXPECT_EQ(Rgb(golden::Pixel(f, 100, 48)), "0,255,255");

    // The see-through colour covered the overlay in column 104, so it has to go before the overlay
    // can be checked by itself.
    Run("hl.seeThrough = CS.Highlight.SeeThrough.Never");
    f = Frame();
    EXPECT_EQ(Rgb(golden::Pixel(f, 104, 48)), "0,0,255");    // the overlay tints red's own pixels
    EXPECT_EQ(Rgb(golden::Pixel(f, 100, 48)), "255,235,4");  // not the front sprite's

    // Only the component is disabled; highlighted, glow and overlay keep their settings. Both the
    // overlay at 104 and the glow ring at 110 must vanish all the same.
    Run("hl.enabled = false");
    f = Frame();
    EXPECT_EQ(Rgb(golden::Pixel(f, 104, 48)), "255,0,0");  // switched off: drawn plainly again
    EXPECT_EQ(Rgb(golden::Pixel(f, 110, 48)), "49,77,121");
}

}  // namespace
