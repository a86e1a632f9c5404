-- A scene for `mrv play --script`: a hero that walks while the input reader's horizontal axis is held
-- (the arrow keys in the window), followed by a goal camera, past a green post that stays put. After 20
-- frames of walking it prints where it went and quits, so the run ends in a known state whatever the key
-- timing was.
local E = CS.Engine
local tex = E.Texture2D(16, 16)
for y = 0, 15 do for x = 0, 15 do tex:SetPixel(x, y, x < 8 and E.Color.red or E.Color.yellow) end end
tex:Apply()
local cam = E.GameObject("Main Camera")
cam:AddComponent(E.Camera).orthographicSize = 5
local hero = E.GameObject("hero")
local sr = hero:AddComponent(E.SpriteRenderer)
sr.sprite = E.Sprite.Create(tex, E.Rect(0, 0, 16, 16), E.Vector2(0.5, 0.5), 16)
hero.transform.position = E.Vector3(-3, 0, 0)
local goal = cam:AddComponent(CS.GoalCamera)
goal.target = hero.transform
goal.offset = E.Vector3(0, 1, -10)  -- the hero stands one unit below the frame's centre
local green = E.Texture2D(4, 4)
for y = 0, 3 do for x = 0, 3 do green:SetPixel(x, y, E.Color.green) end end
green:Apply()
local post = E.GameObject("post"):AddComponent(E.SpriteRenderer)
post.sprite = E.Sprite.Create(green, E.Rect(0, 0, 4, 4), E.Vector2(0.5, 0.5), 8)
post.transform.position = E.Vector3(0, 2, 0)
local canvas = E.GameObject("Canvas")
canvas:AddComponent(E.Canvas)
local label = E.GameObject("Label")
label.transform:SetParent(canvas.transform, false)
local text = label:AddComponent(E.Text)
text.text = "walk with the arrow keys"
text.fontSize = 14
text.alignment = E.TextAnchor.MiddleCenter
label:GetComponent(E.RectTransform).sizeDelta = E.Vector2(300, 30)
label:GetComponent(E.RectTransform).anchoredPosition = E.Vector2(0, 80)

CS.CoroutineSystem.Instance:CreatCoroutine(function()
    local walked = 0
    local started = E.Time.realtimeSinceStartup
    while walked < 20 do
        if walked == 0 and E.Time.realtimeSinceStartup - started > 30 then
            print("play_scene: no key came in 30 seconds")
            break
        end
        local axis = E.Input.GetAxis("Horizontal")
        if axis ~= 0 then
            walked = walked + 1
            local p = hero.transform.position
            -- a fixed step per frame: the end state does not depend on the frame times
            hero.transform.position = E.Vector3(p.x + 0.1 * axis, p.y, p.z)
        end
        coroutine.yield()
    end
    print(string.format("play_scene: hero moved from -3.0 to %.1f", hero.transform.position.x))
    E.Application.Quit()
end)
