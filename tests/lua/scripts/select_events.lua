-- Selection events from a script: the scene's event system (made here when the scene has none) selects an
-- object, whose UIEventListener then hears select once and update-selected every frame; ExecuteEvents
-- raises the selection kinds directly.
local dir = debug.getinfo(1, "S").source:match("^@(.*)/[^/]*$") or "."
local check = dofile(dir .. "/check.lua")
local E = CS.Engine
local function frames(n) for _ = 1, n do coroutine.yield() end end

local es = E.EventSystem.current
if not es then es = E.GameObject("EventSystem"):AddComponent(E.EventSystem) end
check.eq(E.EventSystem.current, es, "the scene's event system")

local go = E.GameObject("selectable")
local listener = CS.UIEventListener.Get(go)
local selected, updates, other = {}, 0, 0
listener.onSelect = function(o) selected[#selected + 1] = o end
listener.onUpdateSelect = function(o) check.eq(o, go, "update-selected names the object"); updates = updates + 1 end
es:SetSelectedGameObject(go)
check.eq(#selected, 1, "select once")
check.eq(selected[1], go, "with the listener's object")
check.eq(es.currentSelectedGameObject, go, "selected")
frames(3)
check.eq(updates >= 2, true, "update-selected every frame while selected: " .. updates)
es:SetSelectedGameObject(nil)
local after = updates
frames(2)
check.eq(updates, after, "no more once deselected")

-- ExecuteEvents with the selection kinds.
local data = E.PointerEventData()
check.eq(E.ExecuteEvents.Execute(go, data, E.ExecuteEvents.selectHandler), true, "select delivered")
check.eq(#selected, 2, "onSelect ran")
check.eq(E.ExecuteEvents.Execute(go, data, E.ExecuteEvents.updateSelectedHandler), true, "update-selected")
check.eq(updates, after + 1, "onUpdateSelect ran")
local plain = E.GameObject("plain")
check.eq(E.ExecuteEvents.Execute(plain, data, E.ExecuteEvents.selectHandler), false, "no handler: false")
listener.onSelect = nil
check.eq(E.ExecuteEvents.Execute(go, data, E.ExecuteEvents.selectHandler), true, "an unset field does nothing")
check.eq(#selected, 2, "and calls nothing")
check.fails(function() E.ExecuteEvents.Execute(go, data, "selectedHandler") end, "selectHandler",
  "an unknown kind names the known ones")
