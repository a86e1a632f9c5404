// The toolkit's display tree and events from Lua: placement and hit tests, bubbling and stopping,
// listener management, touch capture, roll-over, and the engine's mouse driving it all.
#include "engine_lua/ui_toolkit_fixture.h"

namespace {

// Builds small widget trees under Root and checks which widget a point reaches and which callbacks
// then run. Touches enter through Stage.TouchBegin, TouchMove and TouchEnd in coordinates with y
// down, and the last test sends the engine's mouse through the same route. The checks are Lua
// asserts inside one chunk per test, so widgets and counters can stay local. Each chunk is a
// sequence: a step starts from the tree and the property values that the step before it left.
TEST_F(UiToolkitLua, PlacementAndHitTests) {
    // The shape's corner is at 100 + 10, 50 + 10, and its centre at 130, 70. Scaled by two, the
    // corner lies 40 and 20 from that centre, at 90, 50; turned by 90 degrees, the offset -20, -10
    // becomes 10, -20, giving 140, 50. The rotation has to go back to 0 before the touchable
    // check: turned, the shape covers x from 120 to 140, so the point 115, 65 would miss it
    // anyway. The ellipse has radius 10, and its point 1, 1 lies about 12.7 from the centre.
    Run(R"lua(
      local function near(a, b, what) assert(math.abs(a - b) < 1e-3, what .. ": " .. a .. " vs " .. b) end
      local outer = UI.Panel(); outer:SetXY(100, 50); outer:SetSize(200, 100)
      Root:AddChild(outer)
      local inner = UI.Shape(); inner:DrawRect(40, 20, 0, CS.Engine.Color.black, CS.Engine.Color.red)
      inner:SetXY(10, 10)
      outer:AddChild(inner)
      local g = inner:LocalToGlobal(CS.Engine.Vector2(0, 0))
      near(g.x, 110, "global x"); near(g.y, 60, "global y")
      local l = inner:GlobalToLocal(CS.Engine.Vector2(130, 70))
      near(l.x, 20, "local x"); near(l.y, 10, "local y")
      assert(Root:HitTest(CS.Engine.Vector2(115, 65)) == inner, "the shape is hit")
      assert(Root:HitTest(CS.Engine.Vector2(200, 120)) == outer, "an opaque panel is hit where no child is")
      -- scaled about the pivot: twice as large around its centre
      inner:SetPivot(0.5, 0.5); inner:SetScale(2, 2)
      g = inner:LocalToGlobal(CS.Engine.Vector2(0, 0))
      near(g.x, 90, "scaled x"); near(g.y, 50, "scaled y")
      -- turned a quarter about its centre: the top-left corner goes to the top-right
      inner:SetScale(1, 1); inner.rotation = 90
      g = inner:LocalToGlobal(CS.Engine.Vector2(0, 0))
      near(g.x, 140, "turned x"); near(g.y, 50, "turned y")
      near(inner:GlobalToLocal(g).x, 0, "and back")
      inner.rotation = 0
      inner.touchable = false
      assert(Root:HitTest(CS.Engine.Vector2(115, 65)) == outer, "an untouchable child lets touches through")
      inner.touchable = true; inner.visible = false
      assert(Root:HitTest(CS.Engine.Vector2(115, 65)) == outer, "a hidden child is not hit")
      inner.visible = true; outer.enabled = false
      assert(outer.grayed and Root:HitTest(CS.Engine.Vector2(115, 65)) == Root, "a disabled panel takes nothing")
      local e = UI.Shape(); e:DrawEllipse(20, 20, CS.Engine.Color.blue); e:SetXY(0, 200); Root:AddChild(e)
      assert(Root:HitTest(CS.Engine.Vector2(10, 210)) == e, "inside the ellipse")
      assert(Root:HitTest(CS.Engine.Vector2(1, 201)) == Root, "the ellipse's corner is outside it")
      -- children order: the last is on top, SetChildIndex changes it
      local a, b = UI.Panel(), UI.Panel()
      for _, p in ipairs({a, b}) do p:SetXY(300, 0); p:SetSize(50, 50); Root:AddChild(p) end
      assert(Root:HitTest(CS.Engine.Vector2(310, 10)) == b)
      Root:SetChildIndex(a, Root.numChildren - 1)
      assert(Root:HitTest(CS.Engine.Vector2(310, 10)) == a and Root:GetChildIndex(a) == Root.numChildren - 1)
      assert(Root:GetChildAt(99) == nil and Root:GetChildIndex(UI.Panel()) == -1)
      a:AddChild(outer)
      assert(outer.parent == a and Root:GetChildIndex(outer) == -1, "adding moves from the old parent")
      outer:AddChild(a)
      assert(a.parent == Root, "a container never goes inside its own subtree")
    )lua");
}

// Follows a click from the button through the panel to Root. At each stop e.sender is the widget
// whose callbacks are running, while e.initiator stays the button, which is what the logged
// tag:sender<initiator entries show.
TEST_F(UiToolkitLua, ClicksBubbleUntilStopped) {
    // The rec callbacks close over the variable log, not its table, so assigning a new table
    // empties the log for them too. At the panel, stop was added after rec, so p is still logged
    // and only Root is cut off. It is kept in a local because Remove needs the very same function.
    // The dispose step takes btn.onClick into kept first, so that the signal can be tried after
    // its widget is gone; the second callback must not run although it was already added when the
    // click fired.
    Run(R"lua(
      local log = {}
      local panel = UI.Panel(); panel.name = "panel"; panel:SetSize(100, 100); Root:AddChild(panel)
      local btn = UI.Button(); btn.name = "btn"; btn:SetSize(50, 20); panel:AddChild(btn)
      btn.title = "OK"
      local function rec(tag) return function(e) log[#log + 1] = tag .. ":" .. e.sender.name .. "<" .. e.initiator.name end end
      btn.onClick:Add(rec("b"))
      panel.onClick:Add(rec("p"))
      Root.onClick:Add(rec("r"))
      Stage.TouchBegin(10, 10); Stage.TouchEnd(12, 11)
      assert(table.concat(log, " ") == "b:btn<btn p:panel<btn r:Root<btn", table.concat(log, " "))
      -- a release away from where the touch began is no click
      log = {}
      Stage.TouchBegin(10, 10); Stage.TouchEnd(90, 90)
      assert(#log == 0, "moved off: " .. table.concat(log, " "))
      -- stopped at the panel: the root hears nothing
      log = {}
      local stop = function(e) e:StopPropagation() end
      panel.onClick:Add(stop)
      btn:FireClick()
      assert(table.concat(log, " ") == "b:btn<btn p:panel<btn", table.concat(log, " "))
      -- Remove finds the same function; Set replaces all; Clear empties; the same function twice runs once
      panel.onClick:Remove(stop)
      local n = 0
      local count = function() n = n + 1 end
      btn.onClick:Set(count); btn.onClick:Add(count)
      assert(btn.onClick.count == 1, "set, then the same function again")
      btn:FireClick()
      assert(n == 1)
      btn.onClick:Clear()
      assert(btn.onClick.isEmpty)
      btn:FireClick()
      assert(n == 1, "cleared")
      -- a failing callback is logged; the others still run
      btn.onClick:Add(function() error("boom") end)
      btn.onClick:Add(count)
      btn:FireClick()
      assert(n == 2, "the callback after a failing one ran")
      -- Call fires on the object only
      log = {}
      panel.onClick:Clear(); panel.onClick:Add(rec("p"))
      btn.onClick:Clear()
      btn.onClick:Call()
      assert(#log == 0, "Call does not bubble")
      -- a callback may dispose its own widget; a signal kept by the script stays usable and silent
      local kept, after = btn.onClick, 0
      btn.onClick:Add(function() btn:Dispose() end)
      btn.onClick:Add(function() after = after + 1 end)
      btn:FireClick()
      assert(btn.isDisposed and btn.parent == nil and kept.isEmpty and after == 0, "nothing runs after dispose")
      kept:Add(function() end)
      kept:Call()
    )lua");
}

// Without the capture taken in onTouchBegin, the move and the end at 200, 200 would belong to
// whatever lies there, since the knob covers only 0 to 20 each way.
TEST_F(UiToolkitLua, CaptureRollOverAndTheEngineMouse) {
    // The pointer enters the knob once and leaves it once, so the roll log holds one entry of each
    // kind, and the capture does not hold back the roll-out. For the mouse, Screen.height - 10 is
    // 10 below the top once y is turned over, which puts the pointer at 10, 10 on the knob. Press
    // and release each get a frame of their own so that the toolkit can see the button down before
    // it sees it up.
    Run(R"lua(
      local moves, ended, over = 0, 0, {}
      local knob = UI.Shape(); knob.name = "knob"; knob:DrawRect(20, 20, 0, CS.Engine.Color.black, CS.Engine.Color.white)
      Root:AddChild(knob)
      knob.onTouchBegin:Add(function(e) e:CaptureTouch() end)
      knob.onTouchMove:Add(function(e) moves = moves + 1; assert(e.inputEvent.x == 200) end)
      knob.onTouchEnd:Add(function() ended = ended + 1 end)
      knob.onRollOver:Add(function() over[#over + 1] = "over" end)
      knob.onRollOut:Add(function() over[#over + 1] = "out" end)
      Stage.TouchBegin(5, 5)
      assert(Stage.IsTouchDown())
      Stage.TouchMove(200, 200)
      Stage.TouchEnd(200, 200)
      assert(moves == 1 and ended == 1, "captured moves and end reach the knob away from it")
      assert(table.concat(over, ",") == "over,out", table.concat(over, ","))
      -- the engine's mouse (y up) drives the same path, one frame at a time
      local clicks = 0
      knob.onClick:Add(function() clicks = clicks + 1 end)
      local In = CS.Engine.Input
      In.mousePosition = CS.Engine.Vector3(10, CS.Engine.Screen.height - 10, 0)
      In.SetMouseButton(0, true); CS.Frames(1)
      In.SetMouseButton(0, false); CS.Frames(1)
      assert(clicks == 1, "a mouse click on the knob")
    )lua");
}

}  // namespace
