-- A sprite walks right under a camera that follows it; a label on a canvas counts the frames.
-- The frames it writes (CaptureScreenshot, and --shot from the command line) are checked by the test.
local E = CS.Engine
local out = ...
out = out or os.getenv("MRV_SHOT_DIR") or os.getenv("TMPDIR") or "/tmp"

local tex = E.Texture2D(32, 32)
for y = 0, 31 do for x = 0, 31 do tex:SetPixel(x, y, (x < 16) and E.Color.red or E.Color.white) end end
tex:Apply()
local cam = E.GameObject("Main Camera")
cam.transform.position = E.Vector3(0, 0, -10)
local hero = E.GameObject("hero")
local sr = hero:AddComponent(E.SpriteRenderer)
sr.sprite = E.Sprite.Create(tex, E.Rect(0, 0, 32, 32), E.Vector2(0.5, 0.5), 32)
sr.sortingLayerName = "Characters"

local canvas = E.GameObject("Canvas")
canvas:AddComponent(E.Canvas)
local label = E.GameObject("Label")
label.transform:SetParent(canvas.transform, false)
local text = label:AddComponent(E.Text)
text.fontSize = 24
text.alignment = E.TextAnchor.UpperLeft
local rt = label:GetComponent(E.RectTransform)
rt.anchorMin = E.Vector2(0, 1); rt.anchorMax = E.Vector2(0, 1); rt.pivot = E.Vector2(0, 1)
rt.anchoredPosition = E.Vector2(10, -10); rt.sizeDelta = E.Vector2(400, 40)

for frame = 1, 10 do
  hero.transform.position = E.Vector3(frame * 0.5, 0, 0)
  text.text = "frame " .. frame
  if frame == 6 then E.ScreenCapture.CaptureScreenshot(out .. "/capture_6.png") end
  coroutine.yield()
end
local function isPng(path)
  local f = io.open(path, "rb")
  if not f then return false end
  local head = f:read(4)
  f:close()
  return head == "\137PNG"
end
assert(isPng(out .. "/capture_6.png"), "CaptureScreenshot wrote no PNG")
-- the test asks for "--shot 3:<dir>/shot_3.png": written at the end of frame 3, long before this line
if os.getenv("MRV_SHOT_DIR") then assert(isPng(out .. "/shot_3.png"), "--shot wrote no PNG") end
