-- A scene for `mrv play --script`: what is typed in the window goes to the text field that has the
-- keyboard, first a focused UI toolkit entry, then a built-in input field; while a field has it, the
-- movement keys (a, d, the arrows) must not drive the input reader. Return ends each field: the scene
-- prints both texts and quits.
local E, UI = CS.Engine, CS.UI
UI.Stage.Ensure()
local entry = UI.TextEntry()
entry:SetSize(200, 30)
UI.Root.inst:AddChild(entry)
UI.Stage.focus = entry

local canvas = E.GameObject("Canvas")
canvas:AddComponent(E.Canvas)
local go = E.GameObject("Field")
go.transform:SetParent(canvas.transform, false)
go:AddComponent(E.Image).color = E.Color.white
go:GetComponent(E.RectTransform).sizeDelta = E.Vector2(140, 30)
local field = go:AddComponent(E.InputField)
local label = E.GameObject("Text")
label.transform:SetParent(go.transform, false)
local text = label:AddComponent(E.Text)
text.fontSize = 16
text.color = E.Color.black
field.textComponent = text

local moved, first = false, nil
-- Return in the entry hands the keyboard to the field at once, so the keys after it land there.
entry.onSubmit:Add(function(e)
    first = e.text
    UI.Stage.focus = nil
    field:ActivateInputField()
end)
field.onEndEdit:AddListener(function(s)
    print(string.format("type_scene: typed '%s' then '%s', moved %s", tostring(first), s, tostring(moved)))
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
