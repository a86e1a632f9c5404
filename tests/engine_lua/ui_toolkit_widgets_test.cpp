// Widgets from Lua: buttons and their modes, text entry rules, sliders dragged, progress tweened on the
// game clock, drop-downs and context menus through their popups, rich-text links, movie clips.
#include "engine_lua/ui_toolkit_fixture.h"

namespace {

// Plays the user on single widgets: touches, keys and typed text go in through Stage, and the
// chunk asserts on widget state and on counts kept by listeners. Widgets share one Root, so their
// positions decide which of them a touch reaches. Clip and progress tests step CS.Frames to move
// time on. In the mode table, changes is zeroed after the mode and selection are reset, so only
// clicks count: two clicks turn Check on and off for 2 events, but Radio stays on after 1. The
// controller step runs in Check mode with changeStateOnClick still off, and the click still picks
// page b.
TEST_F(UiToolkitLua, ButtonModes) {
    Run(R"lua(
      local b = UI.Button(); b:SetSize(60, 20); Root:AddChild(b)
      local changes = 0
      b.onChanged:Add(function() changes = changes + 1 end)
      local cases = {
        -- mode, clicks, selected after, onChanged count
        { UI.ButtonMode.Common, 2, false, 0 },
        { UI.ButtonMode.Check, 1, true, 1 },
        { UI.ButtonMode.Check, 2, false, 2 },
        { UI.ButtonMode.Radio, 2, true, 1 },
      }
      for i, c in ipairs(cases) do
        b.mode = c[1]; b.selected = false; changes = 0
        for _ = 1, c[2] do Stage.TouchBegin(5, 5); Stage.TouchEnd(5, 5) end
        assert(b.selected == c[3], "case " .. i .. ": selected")
        assert(changes == c[4], "case " .. i .. ": onChanged " .. changes)
      end
      b.mode = UI.ButtonMode.Check; b.selected = false; b.changeStateOnClick = false
      b:FireClick()
      assert(not b.selected, "changeStateOnClick off")
      b.title = "Go"
      assert(b.title == "Go" and b.text == "Go" and b.titleObject.width == 60, "the title fills the button")
      b:SetSize(80, 30)
      assert(b.titleObject.width == 80 and b.titleObject.height == 30, "the title follows the button's size")
      -- a radio button tied to a controller selects its page
      local p = UI.Panel(); Root:AddChild(p)
      local c = p:AddController("tabs"); c:AddPage("a"); c:AddPage("b")
      b.relatedController = c; b.relatedPage = "b"
      b:FireClick()
      assert(c.selectedPage == "b")
    )lua");
}

// Entry a covers x 0 to 50 and b covers 100 to 150, so the touches at 5 and 105 pick one each and
// the one at (300, 300) picks neither. When the focus moves, the old entry's out event comes
// before the new one's in event, and the joined list at the end checks that order for touches and
// scripts alike. KeyDown returns false when no entry has the focus. Backspace turns heyx into hey
// before Return submits it. The order of pairs does not matter, since each closure keeps its own
// name.
TEST_F(UiToolkitLua, OneFocusedEntryTakesTypedTextAndEditingKeys) {
    Run(R"lua(
      local a = UI.TextEntry(); a:SetSize(50, 20); Root:AddChild(a)
      local b = UI.TextEntry(); b:SetSize(50, 20); b.x = 100; Root:AddChild(b)
      local events, submitted = {}, nil
      for name, t in pairs({ a = a, b = b }) do
        t.onFocusIn:Add(function() events[#events + 1] = name .. " in" end)
        t.onFocusOut:Add(function() events[#events + 1] = name .. " out" end)
      end
      b.onSubmit:Add(function(e) submitted = e.text end)
      assert(Stage.focus == nil and not Stage.KeyDown("Backspace"), "no focus: keys go nowhere")
      Stage.TypeText("lost")
      assert(a.text == "" and b.text == "")
      Stage.TouchBegin(5, 5); Stage.TouchEnd(5, 5)          -- a touch on a focuses it
      assert(Stage.focus == a and a.focused)
      Stage.TypeText("hi")
      Stage.TouchBegin(105, 5); Stage.TouchEnd(105, 5)      -- on b: the focus moves
      assert(Stage.focus == b and b.focused and not a.focused)
      Stage.TypeText("heyx")
      assert(Stage.KeyDown("Backspace") and Stage.KeyDown("Return"))
      assert(a.text == "hi" and b.text == "hey" and submitted == "hey", a.text .. "/" .. b.text)
      Stage.TouchBegin(300, 300); Stage.TouchEnd(300, 300)  -- elsewhere: no focus
      assert(Stage.focus == nil and not b.focused)
      Stage.focus = a                                       -- given by a script
      assert(a.focused)
      Stage.focus = nil
      assert(not a.focused)
      local want = { "a in", "a out", "b in", "b out", "a in", "a out" }
      assert(table.concat(events, ",") == table.concat(want, ","), table.concat(events, ","))
    )lua");
}

// Limits count characters and not bytes: five Chinese characters are cut to four, and the password
// with one of them shows three stars. The count of changes equals the number of cases because each
// InsertText raises one event and clearing the text by code raises none. Submit hands over the
// real text although password is still on from the last case; it is switched off before the prompt
// is checked. In rich text the unknown tag [x] stays visible as plain text. Link 5 does not exist,
// so that click raises nothing and link keeps its value.
TEST_F(UiToolkitLua, TextEntryRules) {
    Run(R"lua(
      local t = UI.TextEntry(); Root:AddChild(t)
      local changed, submitted = 0, nil
      t.onChanged:Add(function() changed = changed + 1 end)
      t.onSubmit:Add(function(e) submitted = e.text end)
      local cases = {
        -- restrict, maxLength, password, typed, text after, shown
        { "", 0, false, "héllo", "héllo", "héllo" },
        { "0-9", 0, false, "a1b2c3", "123", "123" },
        { "^ ", 0, false, "a b c", "abc", "abc" },
        { "", 4, false, "中文字符串", "中文字符", "中文字符" },
        { "", 0, true, "pw中", "pw中", "***" },
      }
      for i, c in ipairs(cases) do
        t.text = ""; t.restrict = c[1]; t.maxLength = c[2]; t.password = c[3]
        t:InsertText(c[4])
        assert(t.text == c[5], "case " .. i .. ": " .. t.text)
        assert(t.displayText == c[6], "case " .. i .. " shown: " .. t.displayText)
      end
      assert(changed == #cases)
      t.maxLength = 3; t.text = "abc"; changed = 0
      t:InsertText("d")
      assert(changed == 0 and t.text == "abc", "full: nothing typed, no onChanged")
      t:DeleteBackward()
      assert(t.text == "ab" and changed == 1)
      t:Submit()
      assert(submitted == "ab")
      t.text = ""; t.promptText = "name?"; t.password = false
      assert(t.displayText == "name?", "the prompt shows while empty")
      t.editable = false; t:InsertText("x")
      assert(t.text == "")
      -- text views size themselves to their text as it is drawn: "ab" at 20 px is wider than "中" (20 px)
      local v = UI.TextView(); local f = v.textFormat; f.size = 20; v.textFormat = f
      v.text = "ab\n中"
      assert(v.width > 20 and v.width < 30 and v.height == 43, v.width .. "x" .. v.height)
      local w = v.width
      v.autoSize = UI.AutoSizeType.None; v.text = "abcdefgh"
      assert(v.width == w, "no auto-size")
      local r = UI.RichTextView()
      r.text = "[b]Hi[/b] [color=#ff0000]there[/color] [url=shop]buy[/url] [x]"
      assert(r.displayText == "Hi there buy [x]", r.displayText)
      assert(r.linkCount == 1 and r:GetLinkURL(0) == "shop")
      local link
      r.onClickLink:Add(function(e) link = e.text end)
      r:ClickLink(0); r:ClickLink(5)
      assert(link == "shop")
    )lua");
}

// The value comes from the touch's share of the width: (150 - 100) / 200 of 10 is 2.5. Halves go
// up, where rounding to even would give 2. The drag keeps following the finger at y 300, far below
// the 20 px slider, until TouchEnd. The end at (0, 0) must not set a value itself, or the slider
// would drop to its minimum instead of staying at 10. The progress bar's width follows the tweened
// value: 25 of 100 on a 100 px bar is 25 px. Eleven frames, 0.22 s, take the tween past its end.
TEST_F(UiToolkitLua, SliderDragAndProgressTween) {
    Run(R"lua(
      local s = UI.Slider(); s:SetXY(100, 0); s:SetSize(200, 20); s.min = 0; s.max = 10; s.wholeNumbers = true
      Root:AddChild(s)
      local seen = {}
      s.onChanged:Add(function() seen[#seen + 1] = string.format("%g", s.value) end)
      Stage.TouchBegin(150, 10)      -- a quarter along: 2.5 rounds to 3
      Stage.TouchMove(250, 10)       -- three quarters: 7.5 rounds to 8
      Stage.TouchMove(900, 300)      -- far past the end, still captured: the max
      Stage.TouchMove(901, 300)      -- no change, no event
      Stage.TouchEnd(0, 0)
      assert(table.concat(seen, ",") == "3,8,10", table.concat(seen, ","))
      Stage.TouchMove(100, 10)
      assert(s.value == 10, "moves after the end change nothing")
      local bar = s.barObject
      assert(bar.width == 200, "the bar is as wide as the value's share")

      local p = UI.ProgressBar(); p:SetSize(100, 10); p.max = 100; p.value = 0; Root:AddChild(p)
      local done = false
      p:TweenValue(50, 0.2):OnComplete(function() done = true end)
      CS.Frames(5)                   -- 0.1 s of 0.2 s, linear
      assert(math.abs(p.value - 25) < 0.01 and math.abs(p.barObject.width - 25) < 0.01, "halfway: " .. p.value)
      assert(not done)
      CS.Frames(6)
      assert(p.value == 50 and done, "done after 0.2 s")
      p.value = 80
      assert(math.abs(p.percent - 0.8) < 1e-6)
    )lua");
}

// The list opens at y 30, the box's 10 plus its height of 20. Row positions go through
// LocalToGlobal because Stage takes touches in root coordinates. A pick by touch raises onChanged,
// while setting value looks up the index in values (g is 1) without an event, and an index past
// the end becomes -1 with an empty title. In the menu, First is inserted at 0, so child 1 is Copy
// and child 2 is Paste. Show(nil) uses the last touch, which is why one is sent just before;
// Show(c) opens below c.
TEST_F(UiToolkitLua, DropDownAndContextMenuPopups) {
    Run(R"lua(
      local c = UI.DropDown(); c:SetXY(10, 10); c:SetSize(100, 20); Root:AddChild(c)
      c.items = { "red", "green", "blue" }; c.values = { "r", "g", "b" }
      c.selectedIndex = 0
      assert(c.title == "red" and c.value == "r")
      local changed = 0
      c.onChanged:Add(function() changed = changed + 1 end)
      Stage.TouchBegin(20, 20); Stage.TouchEnd(20, 20)
      assert(c.isOpen and Root.hasAnyPopup, "a click opens the list")
      local list = c.dropdownList
      assert(list.numItems == 3 and list.y == 30, "three rows under the box")
      local row = list:GetChildAt(2)
      local at = row:LocalToGlobal(CS.Engine.Vector2(5, 5))
      Stage.TouchBegin(at.x, at.y); Stage.TouchEnd(at.x, at.y)
      assert(not c.isOpen and c.selectedIndex == 2 and c.value == "b" and c.title == "blue" and changed == 1)
      c.value = "g"
      assert(c.selectedIndex == 1 and changed == 1, "by code: no event")
      c:Open()
      Stage.TouchBegin(390, 290); Stage.TouchEnd(390, 290)
      assert(not c.isOpen and c.selectedIndex == 1, "a touch outside closes it and changes nothing")
      c.selectedIndex = 7
      assert(c.selectedIndex == -1 and c.title == "")

      local m = UI.ContextMenu()
      local picked = {}
      m:AddItem("Copy", function(e) picked[#picked + 1] = "copy:" .. e.data.name end)
      m:AddItem("Paste", function() picked[#picked + 1] = "paste" end)
      m:AddItemAt("First", 0, function() picked[#picked + 1] = "first" end)
      assert(m.itemCount == 3 and m:GetItemName(0) == "First")
      Stage.TouchBegin(200, 100); Stage.TouchEnd(200, 100)
      m:Show(nil)
      assert(m.isShowing and m.contentPane.x == 200 and m.contentPane.y == 100, "at the last touch")
      local r = m.contentPane:GetChildAt(1)
      local p = r:LocalToGlobal(CS.Engine.Vector2(3, 3))
      Stage.TouchBegin(p.x, p.y); Stage.TouchEnd(p.x, p.y)
      assert(table.concat(picked, ",") == "copy:Copy" and not m.isShowing, table.concat(picked, ","))
      m:SetItemGrayed("Paste", true)
      m:Show(c)
      assert(m.contentPane.y == 30, "under the target")
      local g = m.contentPane:GetChildAt(2):LocalToGlobal(CS.Engine.Vector2(3, 3))
      Stage.TouchBegin(g.x, g.y); Stage.TouchEnd(g.x, g.y)
      assert(#picked == 1, "a grayed item does nothing")
      m:RemoveItem("Paste")
      assert(m.itemCount == 2)
    )lua");
}

// Time left over from one frame carries into the next. Six steps give 0.12 s, one frame change and
// 0.02 s over; five more at double speed add 0.2 s, so two further changes go from 1 to 2 and
// round to 0. The end listener is added after that wrap. The play-once run needs 0.3 s for its
// three frames, and 20 steps give 0.4 s, so it has ended and rests on the frame given last in
// SetPlaySettings. The final 0.2 s would move a playing clip off frame 2.
TEST_F(UiToolkitLua, MovieClipOnTheGameClock) {
    Run(R"lua(
      UI.Package.AddPackage([[
package Anim
image f0 4 4 color=#ff0000
image f1 4 4 color=#00ff00
image f2 4 4 color=#0000ff
]])
      local clip = UI.FrameClip(); Root:AddChild(clip)
      clip.frames = { "ui://Anim/f0", "ui://Anim/f1", "ui://Anim/f2", "ui://Anim/missing" }
      assert(clip.frameCount == 3, "unknown frames are left out")
      clip.interval = 0.1; clip.playing = true
      CS.Frames(6)                    -- 0.12 s
      assert(clip.frame == 1, "one frame on: " .. clip.frame)
      clip.timeScale = 2
      CS.Frames(5)                    -- 0.1 s more at double speed: two frames, wrapping
      assert(clip.frame == 0, "wrapped: " .. clip.frame)
      local ends = 0
      clip.onPlayEnd:Add(function() ends = ends + 1 end)
      clip.timeScale = 1
      clip:SetPlaySettings(0, -1, 1, 1)
      CS.Frames(20)
      assert(ends == 1 and clip.frame == 1, "played once, rests on frame 1: " .. clip.frame)
      clip.playing = false; clip.frame = 2
      CS.Frames(10)
      assert(clip.frame == 2, "stopped")
    )lua");
}

// The picture is 40 by 20 in a box of 100 by 100, so the width ratio is 2.5 and the height ratio
// 5. Scale takes the smaller, giving 100 by 50 with 25 above; ScaleNoBorder takes the larger,
// giving 200 by 100, which centred starts at -50. ScaleMatchHeight also uses 5, and right
// alignment gives 100 - 200 = -100. A group passes on its own shift, so members at 200 go to 205
// and 207. Checks on scene objects follow a CS.Frames(1), in which they catch up with the widgets.
// Dispose lets go of the held object.
TEST_F(UiToolkitLua, LoaderFillGroupsAndHeldSceneObjects) {
    Run(R"lua(
      UI.Package.AddPackage("package L\nimage Wide 40 20 color=#ffffff")
      local l = UI.ImageLoader(); l:SetSize(100, 100); Root:AddChild(l)
      l.url = "ui://L/Wide"
      assert(l.hasTexture and not l.errorSignShown)
      local F, A, V = UI.LoaderFill, UI.AlignType, UI.VertAlignType
      local cases = {
        -- fill, align, vertical align, expected x, y, w, h
        { F.None, A.Left, V.Top, 0, 0, 40, 20 },
        { F.None, A.Center, V.Middle, 30, 40, 40, 20 },
        { F.Scale, A.Center, V.Middle, 0, 25, 100, 50 },
        { F.ScaleMatchHeight, A.Right, V.Top, -100, 0, 200, 100 },
        { F.ScaleFree, A.Left, V.Top, 0, 0, 100, 100 },
        { F.ScaleNoBorder, A.Center, V.Bottom, -50, 0, 200, 100 },
      }
      for i, c in ipairs(cases) do
        l.fill = c[1]; l.align = c[2]; l.verticalAlign = c[3]
        local r = l.contentRect
        assert(r.x == c[4] and r.y == c[5] and r.width == c[6] and r.height == c[7],
               "case " .. i .. ": " .. r.x .. "," .. r.y .. " " .. r.width .. "x" .. r.height)
      end
      l.url = "ui://L/Nothing"
      assert(not l.hasTexture and l.contentRect.width == 0)

      -- a group moves and hides its members, not its other siblings
      local g = UI.WidgetGroup(); Root:AddChild(g)
      local a, b, other = UI.Shape(), UI.Shape(), UI.Shape()
      for _, s in ipairs({ a, b, other }) do s:SetSize(10, 10); s:SetXY(200, 200); Root:AddChild(s) end
      a.group = g; b.group = g
      assert(#g.members == 2)
      g:SetXY(5, 7)
      assert(a.x == 205 and b.y == 207 and other.x == 200)
      g.visible = false
      assert(Root:HitTest(CS.Engine.Vector2(206, 208)) == other, "hidden members are not hit")
      CS.Frames(1)
      assert(not a.displayObject.activeSelf and other.displayObject.activeSelf, "nor drawn")

      -- a scene object held in the tree hangs under the holder's drawing object and hides with it
      local h = UI.GameObjectHolder(); h:SetXY(50, 50); Root:AddChild(h)
      local go = CS.Engine.GameObject("held")
      h:SetWrapTarget(go)
      CS.Frames(1)
      assert(go.transform.parent == h.displayObject.transform)
      h.visible = false
      CS.Frames(1)
      assert(not go.activeInHierarchy)
      h:Dispose()
      assert(h.wrapTarget == nil)
    )lua");
}

}  // namespace
