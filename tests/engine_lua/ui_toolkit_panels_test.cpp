// Panels from Lua: controllers driving transitions and visibility, scroll panes, windows, layout links,
// packages, timers and tweens counted in frames, and the restart's clean-up.
#include "engine_lua/ui_toolkit_fixture.h"

namespace {

// Builds panels, windows, packages and tweens in Lua and asserts on them inside the same chunk,
// with C++ doing little more than running it. Each test hangs its widgets under Root, which the
// fixture resets to 400 by 300 before and after. Animations advance when the chunk calls
// CS.Frames, so durations are checked as frame counts at 0.02 s each. The 0.2 s slide here takes
// ten frames: after five, x is near 50, and with two rounds it still plays after 15 and has ended
// after 25. Touches enter through Stage and reach widgets by position.
TEST_F(UiToolkitLua, ControllerPageSwitchDrivesATransition) {
    Run(R"lua(
      local p = UI.Panel(); p:SetSize(200, 100); Root:AddChild(p)
      local box = UI.Shape(); box.name = "box"; box:DrawRect(10, 10, 0, CS.Engine.Color.black, CS.Engine.Color.red)
      p:AddChild(box)
      local badge = UI.Shape(); badge.name = "badge"; p:AddChild(badge)
      local c = p:AddController("state")
      c:AddPage("off"); c:AddPage("on")
      assert(c.selectedIndex == 0 and c.selectedPage == "off")
      c:AddVisibleGear(badge, { "on" })
      assert(not badge.visible, "the badge shows only on page on")
      local slide = p:AddTransition("slide")
      slide:AddTween("box", "x", 0, 0.2, 0, 100, UI.Easing.Linear)
      slide:AddSet("box", "alpha", 0.05, 0.5)
      assert(math.abs(slide.totalDuration - 0.2) < 1e-6)
      c:AddPlayAction("slide", { "off" }, { "on" })
      local changes = {}
      c.onChanged:Add(function() changes[#changes + 1] = c.previousPage .. ">" .. c.selectedPage end)
      c.selectedPage = "on"
      assert(badge.visible and slide.playing and table.concat(changes) == "off>on")
      CS.Frames(5)
      assert(math.abs(box.x - 50) < 1.0 and box.alpha == 0.5, "halfway: " .. box.x)
      CS.Frames(6)
      assert(box.x == 100 and not slide.playing, "ended at its last key")
      c.selectedIndex = 0
      assert(not slide.playing, "no action for on>off")
      c.selectedIndex = 5
      assert(c.selectedIndex == 0 and #changes == 2, "out of range is ignored")
      -- Play with a callback and two rounds; Stop with and without completing
      box.x = 0
      local ends = 0
      slide:Play(function() ends = ends + 1 end, 2, 0)
      CS.Frames(15)
      assert(slide.playing and ends == 0, "in the second round")
      CS.Frames(10)
      assert(ends == 1 and box.x == 100)
      slide:Play(function() ends = ends + 1 end)
      CS.Frames(2)
      slide:Stop(false, false)
      assert(box.x < 100 and ends == 1, "stopped where it was, no callback")
      slide:Play(function() ends = ends + 1 end)
      slide:Stop(true, true)
      assert(box.x == 100 and ends == 2)
    )lua");
}

// The scroll range is content size minus view size: 500 - 100 gives 400 down and 300 - 100 gives
// 200 across, so 9999 stops at 400 and percY for 200 is 0.5. Each step starts from where the last
// one left the pane. From 100, showing item 9 (450 to 500) needs posY 400. With item 1 at the top
// the view covers 50 to 150, which holds item 2 but not item 5. The drag from y 50 to 20 adds 30.
// Removing all but two items leaves 100 of content, no range, and posY 0.
TEST_F(UiToolkitLua, ScrollPaneClampsAndAnimates) {
    Run(R"lua(
      local p = UI.Panel(); p:SetXY(0, 0); p:SetSize(100, 100); Root:AddChild(p)
      p:EnableScroll(true)
      local sp = p.scrollPane
      local items = {}
      for i = 0, 9 do
        local s = UI.Shape(); s:DrawRect(300, 50, 0, CS.Engine.Color.black, CS.Engine.Color.white); s.y = i * 50
        p:AddChild(s); items[i] = s
      end
      assert(sp.contentWidth == 300 and sp.contentHeight == 500 and sp.viewHeight == 100)
      local scrolls = 0
      p.onScroll:Add(function() scrolls = scrolls + 1 end)
      local cases = {
        -- set, expected posY, expected percY
        { 200, 200, 0.5 }, { -50, 0, 0 }, { 9999, 400, 1 },
      }
      for i, c in ipairs(cases) do
        sp.posY = c[1]
        assert(sp.posY == c[2] and math.abs(sp.percY - c[3]) < 1e-6, "case " .. i .. ": " .. sp.posY)
      end
      assert(scrolls == 3)
      sp.posY = 400
      assert(scrolls == 3, "no move, no onScroll")
      sp.percX = 0.5
      assert(sp.posX == 100)
      -- children are drawn and hit where they scrolled to; outside the view nothing is hit
      local hit = Root:HitTest(CS.Engine.Vector2(10, 10))
      assert(hit == items[8], "item 8 at the top after scrolling 400")
      assert(Root:HitTest(CS.Engine.Vector2(10, 150)) == Root, "clipped below the view")
      -- animated: moves over frames and ends exactly there
      sp:SetPosY(100, true)
      CS.Frames(3)
      assert(sp.posY < 400 and sp.posY > 100, "moving: " .. sp.posY)
      CS.Frames(20)
      assert(sp.posY == 100)
      sp:ScrollToView(items[9])
      assert(sp.posY == 400, "the least scroll that shows the last item")
      sp:ScrollToView(items[1], false, true)
      assert(sp.posY == 50 and sp:IsChildInView(items[2]) and not sp:IsChildInView(items[5]))
      -- dragging scrolls against the finger
      Stage.TouchBegin(50, 50); Stage.TouchMove(50, 20); Stage.TouchEnd(50, 20)
      assert(sp.posY == 80, "dragged up 30: " .. sp.posY)
      -- less content: the position clamps again
      for i = 9, 2, -1 do p:RemoveChild(items[i]) end
      assert(sp.posY == 0 and sp.contentHeight == 100)
    )lua");
}

// The modal layer follows the modal window and not the top of the stack. After both Show calls the
// order is a, layer, b; bringing a to the front gives layer, b, a, with the layer still one index
// below b. The panes are 80 by 60, so the touch point (300, 200) misses both windows and lands on
// the layer. A click on the pane's child named closeButton hides the window, and once no modal
// window is left the layer comes out of the tree, so its parent is nil.
TEST_F(UiToolkitLua, WindowsAndModalLayer) {
    Run(R"lua(
      local function win(modal)
        local w = UI.Window(); local pane = UI.Panel(); pane:SetSize(80, 60)
        local close = UI.Button(); close.name = "closeButton"; close:SetSize(10, 10); pane:AddChild(close)
        w.contentPane = pane; w.modal = modal
        return w
      end
      local a, b = win(false), win(true)
      local shown = 0
      a.onShown:Add(function() shown = shown + 1 end)
      a:Show(); b:Show()
      assert(a.isShowing and b.isTop and not a.isTop and shown == 1)
      assert(Root.hasModalWindow and Root:GetChildIndex(Root.modalLayer) == Root:GetChildIndex(b) - 1,
             "the modal layer sits right under the modal window")
      assert(Root:HitTest(CS.Engine.Vector2(300, 200)) == Root.modalLayer, "it takes touches outside")
      a:BringToFront()
      assert(a.isTop and Root:GetChildIndex(Root.modalLayer) == Root:GetChildIndex(b) - 1)
      b.contentPane:GetChild("closeButton"):FireClick()
      assert(not b.isShowing and not Root.hasModalWindow and Root.modalLayer.parent == nil)
      a:ToggleStatus()
      assert(not a.isShowing)
    )lua");
}

// Each case puts the shared target or parent back to its starting box before it makes f, and
// disposes f afterwards, so no link carries over. A link passes on the change of the edge it
// names: widening the target from 50 to 60 moves its right edge by 10 and f.x from 100 to 110,
// while its centre moves only 5, giving 105. The parent's own move of 5 does not count, as
// children are placed inside it. In the percent part the parent must be 200 wide before the link
// is made, so that 100 of 200 fixes the ratio at one half.
TEST_F(UiToolkitLua, LinksFollowResizes) {
    Run(R"lua(
      local parent = UI.Panel(); parent:SetSize(200, 100); Root:AddChild(parent)
      local target = UI.Shape(); target:SetXY(10, 10); target:SetSize(50, 20); parent:AddChild(target)
      local L = UI.LinkType
      local cases = {
        -- target, link, width change, height change, move; expected x, y, w, h
        { target, L.RightToRight, 10, 0, 0, 110, 50, 40, 40 },
        { target, L.CenterToCenter, 10, 0, 0, 105, 50, 40, 40 },
        { target, L.LeftToLeft, 10, 0, 7, 107, 50, 40, 40 },
        { target, L.BottomToBottom, 0, 6, 0, 100, 56, 40, 40 },
        { target, L.Width, 10, 6, 0, 100, 50, 50, 40 },
        { target, L.Size, 10, 6, 0, 100, 50, 50, 46 },
        { parent, L.RightToRight, 20, 0, 5, 120, 50, 40, 40 },
      }
      for i, c in ipairs(cases) do
        local t = c[1]
        t:SetSize(t == parent and 200 or 50, t == parent and 100 or 20); t:SetXY(t == parent and 0 or 10, t == parent and 0 or 10)
        local f = UI.Shape(); f:SetXY(100, 50); f:SetSize(40, 40); parent:AddChild(f)
        f:AddRelation(t, c[2])
        t:SetSize(t.width + c[3], t.height + c[4])
        t.x = t.x + c[5]
        assert(f.x == c[6] and f.y == c[7] and f.width == c[8] and f.height == c[9],
               "case " .. i .. ": " .. f.x .. "," .. f.y .. " " .. f.width .. "x" .. f.height)
        f:Dispose()
      end
      -- a percent width keeps the ratio; removing the link stops following
      local f = UI.Shape(); f:SetSize(100, 10); parent:AddChild(f)
      parent:SetSize(200, 100)
      f:AddRelation(parent, L.Width, true)
      parent.width = 100
      assert(f.width == 50, "half of the parent: " .. f.width)
      f:RemoveRelation(parent, L.Width)
      parent.width = 300
      assert(f.width == 50 and f.relations.count == 0)
      local sized = 0
      f.onSizeChanged:Add(function() sized = sized + 1 end)
      f:SetSize(60, 10); f:SetSize(60, 10)
      assert(sized == 1, "onSizeChanged only on a change")
    )lua");
}

TEST_F(UiToolkitLua, PackagesBuildWidgets) {
    Run(R"lua(
      local P = UI.Package
      P.AddPackage([[
# a small screen
package Main
image Dot 8 8 color=#ff0000
button Ok 80 30 title=OK mode=check
end
component Screen 200 120 scroll=1
  controller tabs pages=one,two
  shape bg 0 0 200 120 fill=#336699
  text caption 10 10 100 20 text="Hello there" size=14 color=#ffffff
  image pic 0 40 8 8 url=ui://Main/Dot
  item ok 10 60 80 30 url=ui://Main/Ok
  input name 10 100 100 20 prompt=name maxLength=4 restrict=a-z
  shape onlyTwo 0 0 5 5 show=tabs:two
  combo pick 100 60 90 20 items=a,b,c values=1,2,3 selected=1
end
component Loop 10 10
  item self 0 0 10 10 url=ui://Main/Loop
end
]])
      assert(P.GetItemURL("Main", "Screen") == "ui://Main/Screen" and P.GetItemURL("Main", "Dot") == "ui://Main/Dot")
      assert(P.GetItemURL("Main", "None") == nil and P.GetItemURL("Other", "Screen") == nil)
      local s = P.CreateObject("Main", "Screen")
      assert(s.width == 200 and s.numChildren == 7 and s.scrollPane ~= nil and s.resourceURL == "ui://Main/Screen")
      assert(s:GetChild("caption").text == "Hello there" and s:GetChild("caption").textFormat.size == 14)
      assert(s:GetChild("pic").hasTexture)
      local ok = s:GetChild("ok")
      assert(ok.title == "OK" and ok.mode == UI.ButtonMode.Check and ok.x == 10 and ok.y == 60)
      local name = s:GetChild("name"); name:InsertText("Hello")
      assert(name.text == "ello", name.text)
      assert(not s:GetChild("onlyTwo").visible)
      s:GetController("tabs").selectedPage = "two"
      assert(s:GetChild("onlyTwo").visible)
      assert(s:GetChild("pick").value == "2" and s:GetChild("pick").title == "b")
      assert(P.CreateObjectFromURL("ui://Main/Ok").title == "OK")
      local loop = P.CreateObject("Main", "Loop")
      assert(loop ~= nil, "an item holding itself ends at the depth limit")
      -- broken descriptions: an error naming the line; nothing is replaced
      local cases = {
        { "button X 1 1\nend", "line 1" },
        { "package A\nwidget X 1 1\nend", "unknown item kind 'widget'" },
        { "package A\nbutton X 1\nend", "line 2" },
        { "package A\nbutton X 1 1\n  shape s 0 0 1 1\n", "has no 'end'" },
        { "package A\nimage D 99999 1", "size must be" },
        { "package A\nbutton X 1 1 title=\"open\nend", "unclosed quote" },
        { "package Main\nimage D 1 1 color=red", "bad colour" },
        -- each was taken without a word
        { "package A\ncomponent C 1 1\n  shape bg 0 0 1 1 filk=#336699\nend", "line 3: unknown property 'filk'" },
        { "package A\ncomponent C 1 1\n  shape bg 0 0 1 1 fill=#zzzzzz\nend", "line 3: bad colour 'fill=#zzzzzz'" },
        { "package A\0B\nbutton X 1 1\nend", "line 1: bad package name" },
      }
      for i, c in ipairs(cases) do
        local okc, err = pcall(P.AddPackage, c[1])
        assert(not okc and tostring(err):find(c[2], 1, true), "case " .. i .. ": " .. tostring(err))
      end
      assert(P.GetItemURL("Main", "Screen") ~= nil, "a broken description replaced nothing")
      assert(P.GetByName("A") == nil)
      -- from a text asset (as a bundle holds it), with a texture added by hand
      local asset = CS.Engine.TextAsset("package Bundled\ncomponent Card 20 20\n  image art 0 0 4 4 url=ui://Bundled/Art\nend")
      local bp = P.AddPackage(asset)
      local tex = CS.Engine.Texture2D(4, 4)
      bp:AddTexture("Art", tex)
      assert(P.CreateObject("Bundled", "Card"):GetChild("art").hasTexture and bp:HasItem("Art"))
      P.RemovePackage("Bundled")
      P.RemovePackage("Main")
      assert(P.CreateObject("Main", "Screen") == nil and #P.PackageNames() == 0)
    )lua");
}

// Ten frames are 0.2 s, enough for three rounds of the 0.05 s timer, while interval 0 with count 0
// fires each frame until removed. The 0.1 s tween shows five steps of 2; a repeated final 10 is
// accepted too, for the case where the added frame times fall just short of 0.1. The yoyo after
// eight frames is 0.06 s into its way back, so 1 - 0.6 gives 0.4. Kill with true jumps to the end
// value first. The delayed call is silent at 0.08 s and has fired once by 0.14 s.
TEST_F(UiToolkitLua, TimersAndTweensCountFrames) {
    Run(R"lua(
      local T = UI.Timers.inst
      local every, thrice, later = 0, 0, 0
      local id = T:Add(0, 0, function() every = every + 1 end)
      T:Add(0.05, 3, function() thrice = thrice + 1 end)
      T:CallLater(function() later = later + 1 end)
      CS.Frames(10)
      assert(every == 10 and later == 1, every .. " " .. later)
      assert(thrice == 3, "0.05 s timer three times: " .. thrice)
      T:Remove(id)
      CS.Frames(2)
      assert(every == 10 and not T:Exists(id))
      local values, completed = {}, 0
      local tw = UI.Tween.To(0, 10, 0.1):SetEase(UI.Easing.Linear)
      tw:OnUpdate(function(t) values[#values + 1] = string.format("%.0f", t.value) end)
      tw:OnComplete(function() completed = completed + 1 end)
      CS.Frames(6)
      assert(table.concat(values, ",") == "2,4,6,8,10" or table.concat(values, ",") == "2,4,6,8,10,10",
             table.concat(values, ","))
      assert(completed == 1 and tw.completed and UI.Tween.count == 0)
      local yoyo = UI.Tween.To(0, 1, 0.1):SetEase(UI.Easing.Linear):SetRepeat(1, true)
      CS.Frames(8)
      assert(math.abs(yoyo.value - 0.4) < 0.05, "coming back: " .. yoyo.value)
      CS.Frames(5)
      assert(yoyo.completed and yoyo.value == 0, "back at the start")
      local w = UI.Shape(); Root:AddChild(w)
      local k = UI.Tween.To(0, 1, 1):SetTarget(w)
      assert(UI.Tween.IsTweening(w))
      UI.Tween.Kill(w, true)
      assert(k.killed and k.value == 1 and not UI.Tween.IsTweening(w))
      local d = 0
      UI.Tween.DelayedCall(0.1):OnComplete(function() d = d + 1 end)
      CS.Frames(4)
      assert(d == 0)
      CS.Frames(3)
      assert(d == 1)
      -- eased curves stay within their ends at both ends
      for name, e in pairs({ SineIn = UI.Easing.SineIn, QuadOut = UI.Easing.QuadOut, BounceOut = UI.Easing.BounceOut,
                             BackInOut = UI.Easing.BackInOut, CubicInOut = UI.Easing.CubicInOut }) do
        local t = UI.Tween.To(3, 7, 0.1):SetEase(e)
        CS.Frames(6)
        assert(t.value == 7, name .. " ends at the end: " .. t.value)
      end
    )lua");
}

// Frames are stepped before each check on displayObject, first so that the button gets its scene
// object and later so that it is gone. RemoveChildren with true disposes the whole subtree: b sits
// inside p and is disposed with it, and the open drop-down's popup goes too. Scripts may still
// hold such widgets, so moving b must not raise an error and adding to p must have no effect. The
// last lines leave a listener, an entry and the focus in place on purpose, for the reset that
// follows in C++.
TEST_F(UiToolkitLua, RestartClearsTheRootAndPackages) {
    Run(R"lua(
      UI.Package.AddPackage("package R\nbutton B 10 10\nend")
      local b = UI.Package.CreateObject("R", "B")
      local p = UI.Panel(); p:AddChild(b); Root:AddChild(p)
      local c = UI.DropDown(); c.items = { "x" }; c:SetSize(10, 10); Root:AddChild(c); c:Open()
      CS.Frames(1)
      assert(b.displayObject ~= nil, "drawn")
      -- what the restart does
      Root:RemoveChildren(0, -1, true)
      UI.Package.RemoveAllPackages()
      assert(Root.numChildren == 0 and b.isDisposed and p.isDisposed and not Root.hasAnyPopup)
      CS.Frames(1)
      assert(CS.IsNull(b.displayObject) or b.displayObject == nil, "its scene object is gone")
      assert(UI.Package.CreateObject("R", "B") == nil)
      b:SetXY(5, 5); p:AddChild(UI.Panel())
      assert(p.numChildren == 0, "a disposed panel takes no children")
      rootClicks = 0
      Root.onClick:Add(function() rootClicks = rootClicks + 1 end)
      local e = UI.TextEntry(); Root:AddChild(e); Stage.focus = e
    )lua");
    // The host's restart: the scripts' callbacks on the root belong to the old environment.
    kit::ui::ResetToolkit();
    // The Lua state is the same as before the reset, so rootClicks is still readable because it
    // was made a global. A listener left on the root would count this touch. Root is the object
    // that the fixture's constructor fetched, so the checks cover that very root after the reset
    // and not a newly fetched one.
    Run(R"lua(
      Stage.TouchBegin(5, 5); Stage.TouchEnd(5, 5)
      assert(rootClicks == 0 and Stage.focus == nil and Root.numChildren == 0)
    )lua");
}

}  // namespace
