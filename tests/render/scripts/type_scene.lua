-- A scene for `mrv play --script`: a focused text entry of the UI toolkit takes what is typed in the
-- window; while it has the keyboard, the movement keys (a, d, the arrows) must not drive the input
-- reader. Return submits: the scene prints the text and quits.
local E, UI = CS.Engine, CS.UI
UI.Stage.Ensure()
local entry = UI.TextEntry()
entry:SetSize(200, 30)
UI.Root.inst:AddChild(entry)
UI.Stage.focus = entry
local moved = false
entry.onSubmit:Add(function(e)
    print(string.format("type_scene: typed '%s', moved %s", e.text, tostring(moved)))
    E.Application.Quit()
end)
CS.CoroutineSystem.Instance:CreatCoroutine(function()
    local started = E.Time.realtimeSinceStartup
    print("type_scene: ready")
    while true do
        if E.Input.GetAxis("Horizontal") ~= 0 then moved = true end
        if E.Time.realtimeSinceStartup - started > 30 then
            print("type_scene: no Return came in 30 seconds")
            E.Application.Quit()
        end
        coroutine.yield()
    end
end)
