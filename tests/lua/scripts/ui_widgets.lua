-- UI widgets through their exported names: recycling scroll lists (view counts and reuse with 1000
-- entries, own item sizes, insert above the visible entries, grids), gradients per vertex, the input
-- trimmer and the two rectangle adapters.
local dir = debug.getinfo(1, "S").source:match("^@(.*)/[^/]*$") or "."
local check = dofile(dir .. "/check.lua")
local E = CS.Engine
local V2 = E.Vector2

local function frames(n) for _ = 1, n do coroutine.yield() end end
local function node(name, parent, w, h)
  local go = E.GameObject(name)
  if parent then go.transform:SetParent(parent.transform, false) end
  local rt = go:AddComponent(E.RectTransform)
  rt.sizeDelta = V2(w, h)
  return go, rt
end

local canvas = E.GameObject("Canvas")
canvas:AddComponent(E.RectTransform)
canvas:AddComponent(E.Canvas)

-- A scroll view of 300 x 500 with a top-left anchored content and a 300 x 100 item template.
local function scrollView(name, w, h)
  local view = node(name, canvas, w, h)
  local sr = view:AddComponent(E.ScrollRect)
  local vp, vpRt = node("Viewport", view, w, h)
  local content, cRt = node("Content", vp, w, 0)
  cRt.anchorMin = V2(0, 1); cRt.anchorMax = V2(0, 1); cRt.pivot = V2(0, 1)
  cRt.anchoredPosition = V2(0, 0)
  sr.content = cRt
  sr.viewport = vpRt
  sr.movementType = E.ScrollRect.MovementType.Unrestricted
  local item = node("Item", content, 100, 100)
  local label = node("Label", item, 100, 30)
  label:AddComponent(E.Text)
  return sr, item, vpRt
end

-- Vertical list of 1000 entries in a viewport showing 5.
local sr, item = scrollView("List", 300, 500)
local list = CS.VerticalScrollList(sr, item, nil)
local fresh, stale, reused = 0, 0, 0
list.onRenderItem = function(view)
  if view.isFresh then fresh = fresh + 1 else stale = stale + 1 end
  view.transform:Find("Label"):GetComponent(E.Text).text = tostring(view.data)
  if view.data == 3 then view.height = 150 end -- its real size differs from the template's
end
list.onItemBeforeReuse = function() reused = reused + 1 end
check.eq(item.activeSelf, false, "the template is deactivated")
list:SetItemCount(1000)
list:Add("x")
list:RemoveAt(1000)
check.eq(list.createdCount, 0, "changes only record work")
frames(2) -- the adapter made this frame starts next frame; then layouts follow changes in the same frame
check.eq(list.createdCount, 5, "views for the visible entries only")
check.eq(list:GetCellByIdx(0).gameObject.name, "item_0", "named after the entry")
check.eq(list:GetCellByIdx(0).data, 1, "SetItemCount's data are the integers from 1")
frames(1)
check.near(list.ContentHeight, 999 * 100 + 150, "one extra resize: the content follows the real heights")
check.eq(list:GetCellByIdx(3).transform.localPosition.y, -350, "entries after the tall one moved down")

-- Scroll to the end in steps: views stay at the viewport's count plus the idle ones.
local pos = 0
while pos < list.ContentHeight do
  pos = pos + 37
  list:ScrollToPosition(V2(0, pos))
  frames(1)
end
check.eq(list.createdCount <= 7, true, "no more views than the viewport plus one or two: " .. list.createdCount)
check.eq(list:CheckItemShowing(999), true, "the last entry shows at the end")
check.eq(list:GetDistanceToEnd(), 0, "vertical list: nothing to the right")
-- Back and forth by one entry: the entry that went out comes back without new data.
list:ScrollToItem(500)
frames(1)
local before = stale
list:ScrollToPosition(V2(0, list.contentRenderStartPos + 250))
frames(1)
list:ScrollToPosition(V2(0, list.contentRenderStartPos - 250))
frames(1)
check.eq(stale > before, true, "reactivated from the idle views with isFresh false")
check.eq(reused > 0, true, "idle views were handed to other entries")

-- Insert above the visible entries: those on screen keep their place.
local first = list.lastStartIndex
local cell = list:GetCellByIdx(first + 1)
local data, y = cell.data, cell.transform.position.y
list:Insert(0, "new")
frames(1)
local moved = list:GetCellByIdx(first + 2)
check.eq(moved.data, data, "the same entry, one index further")
check.near(moved.transform.position.y, y, "at the same place on screen")
check.eq(list:Remove("new"), true, "Remove by value")
check.eq(list:Remove("absent"), false, "nothing to remove")
list:Clear()
frames(1)
check.eq(list.showingCount, 0, "cleared")

-- Where a view comes from: the last layout's view, else an idle one, else a new one; the last layout's
-- views left over go idle after it. A jump away and back within the idle window renders nothing fresh.
local srj, itemj = scrollView("Jump", 300, 500)
local jump = CS.VerticalScrollList(srj, itemj, nil)
local jf, js, jr = 0, 0, 0
jump.onRenderItem = function(view) if view.isFresh then jf = jf + 1 else js = js + 1 end end
jump.onItemBeforeReuse = function() jr = jr + 1 end
jump:SetItemCount(100)
frames(2)
check.eq(jump.showingCount, 5, "entries 0-4")
jump:ScrollToPosition(V2(0, 550))
frames(1)
check.eq(jump:CheckItemShowing(5) and jump:CheckItemShowing(10) and not jump:CheckItemShowing(4), true,
  "entries 5-10")
check.eq(jump.createdCount, 11, "the views of 0-4 were still showing while 5-10 took theirs")
jf, js, jr = 0, 0, 0
jump:ScrollToPosition(V2(0, 0))
frames(1)
check.eq(jf, 0, "no fresh render coming back")
check.eq(js, 5, "entries 0-4 took their idle views back as they were")
check.eq(jr, 0, "no view handed to other data")
check.eq(jump.recycledCount, 6, "the views of 5-10 went idle after the layout")
check.eq(jump.createdCount, 11, "no view created")
-- Entries 6-11: 6-10 take their idle views back, 11 the oldest idle one (entry 5's), told before.
jf, js, jr = 0, 0, 0
jump:ScrollToPosition(V2(0, 650))
frames(1)
check.eq(js, 5, "entries 6-10 from their idle views")
check.eq(jr, 1, "one idle view handed to the entry that came in")
check.eq(jf, 1, "rendered fresh for its new data")
check.eq(jump:GetCellByIdx(11).gameObject.name, "item_11", "renamed for its entry")
-- An idle window of one: views beyond it are destroyed after the layout.
jump.recycleCountLimit = 1
jump:ScrollToPosition(V2(0, 2000))
frames(1)
check.eq(jump.recycledCount, 1, "idle views kept up to the limit")

-- ScrollToPosition moves the content's anchored position: the same place on screen whatever the
-- viewport's pivot; with a top-left one the local position is (-x, y, 0) too.
for _, case in ipairs({ { V2(0, 1), 0, 250 }, { V2(0.5, 0.5), -150, 500 } }) do
  local srp, itemp, vpp = scrollView("Pivot", 300, 500)
  vpp.pivot = case[1]
  local lp = CS.VerticalScrollList(srp, itemp, nil)
  lp:SetItemCount(20)
  frames(2)
  lp:ScrollToPosition(V2(0, 250))
  frames(1)
  local what = "viewport pivot " .. tostring(case[1])
  check.eq(lp.content.anchoredPosition, V2(0, 250), what .. ": anchored position")
  check.eq(lp.content.transform.localPosition, E.Vector3(case[2], case[3], 0), what .. ": local position")
  check.eq(lp.lastStartIndex, 2, what .. ": entry 2 first")
  check.eq(lp:GetCellByIdx(2).transform.localPosition, E.Vector3(0, -200, 0), what .. ": entry 2 placed")
  check.eq(lp.scrollPos, V2(0, 1), "scrollPos after binding")
end

-- A viewport without size yet: nothing is laid out, the work waits.
local sr0, item0, vp0 = scrollView("Unsized", 0, 0)
local list0 = CS.VerticalScrollList(sr0, item0, CS.VerticalLayoutSettings())
list0:SetItemCount(10)
frames(4)
check.eq(list0.createdCount, 0, "no layout while the viewport has no size")
vp0.sizeDelta = V2(300, 250)
frames(1)
check.eq(list0.createdCount, 3, "laid out once it has one")

-- Horizontal list with gaps and paddings.
local srh, itemh = scrollView("Row", 250, 100)
local hs = CS.HorizontalLayoutSettings()
hs.paddingLeft = 10; hs.gap = 5
local row = CS.HorizontalScrollList(srh, itemh, hs)
row:SetItemCount(1000)
frames(2)
check.near(row.ContentWidth, 1000 * 100 + 999 * 5 + 10, "content width")
check.eq(row.showingCount, 3, "visible cells")
check.eq(row:GetCellByIdx(1).transform.localPosition.x, 115, "second cell after the gap")
row:ScrollToItem(10)
frames(1)
check.eq(row.lastStartIndex, 10, "scrolled to entry 10")

-- Grids: fixed columns and fixed rows.
local srg, itemg = scrollView("Grid", 400, 400)
local gs = CS.GridLayoutSettings()
gs.constraint = CS.EGridConstraint.FIXED_COLUMN_COUNT; gs.constraintCount = 4
local grid = CS.GridScrollList(srg, itemg, gs)
grid:SetItemCount(10)
frames(2)
check.eq(grid.rowCount, 3, "4 columns, 10 entries: 3 rows")
local srg2, itemg2 = scrollView("Grid2", 400, 400)
local gs2 = CS.GridLayoutSettings()
gs2.constraint = CS.EGridConstraint.FIXED_ROW_COUNT; gs2.constraintCount = 4; gs2.gapX = 10; gs2.paddingTop = 5
local grid2 = CS.GridScrollList(srg2, itemg2, gs2)
grid2:SetItemCount(10)
frames(2)
check.eq(grid2.colCount, 3, "4 rows, 10 entries: 3 columns")
local p5 = grid2:GetCellByIdx(5).transform.localPosition
check.eq(p5.x, 110, "entry 5 in column 1")
check.eq(p5.y, -105, "entry 5 in row 1")

-- Gradients per vertex.
local vh = E.VertexHelper()
local function vert(x, y) local v = E.UIVertex(); v.position = E.Vector3(x, y, 0); v.color = E.Color32(9, 9, 9, 9); return v end
for _, x in ipairs({10, 20, 30}) do vh:AddVert(vert(x, x - 20)) end
vh:AddTriangle(0, 1, 2)
local textGo = node("Title", canvas, 200, 40)
local text = textGo:AddComponent(E.Text)
local gh = textGo:AddComponent(CS.GradientTextH)
gh:SetColor("#FF0000", nil)
check.eq(gh.leftColor, E.Color32(255, 0, 0, 255), "first colour parsed")
check.eq(gh.rightColor, E.Color32(0, 0, 0, 255), "a nil argument keeps the second")
gh.rightColor = E.Color32(0, 0, 255, 255)
gh:ModifyMesh(vh)
local s = vh:GetUIVertexStream()
check.eq(s[1].color, E.Color32(170, 0, 85, 255), "x = 10 of a range from 0 to 30: a third of the way")
check.eq(s[3].color, E.Color32(0, 0, 255, 255), "the right end")
gh:SetColor("nonsense", nil)
check.eq(gh.leftColor, E.Color32(0, 0, 0, 0), "a text that does not parse")
for _, text in ipairs({"#F80", "#F80F", "#FF880", "#FF88000", "#FF8800FF0", "#GG8800", "FF8800", ""}) do
  gh:SetColor("#FFFFFF", nil)
  gh:SetColor(text, nil)
  check.eq(gh.leftColor, E.Color32(0, 0, 0, 0), "only six or eight hex digits after '#': " .. text)
end
gh:SetColor("#ff8800", "Teal")
check.eq(gh.leftColor, E.Color32(255, 136, 0, 255), "lower-case digits")
check.eq(gh.rightColor, E.Color32(0, 128, 128, 255), "a colour name in any case")
gh.enabled = false

local gv = textGo:AddComponent(CS.GradientTextV)
gv:SetColor("#00FF0080", "blue")
gv:ModifyMesh(vh)
local v0, v2 = vh:PopulateUIVertex(0), vh:PopulateUIVertex(2)
check.eq(v0.color, E.Color32(0, 0, 255, 255), "lowest vertex: bottom colour")
check.eq(v2.color, E.Color32(0, 255, 0, 128), "highest vertex: top colour")
check.eq(vh:PopulateUIVertex(1).color, E.Color32(0, 127, 127, 191), "half way, cut to integers")
gv.enabled = false

-- The input trimmer: wide characters count twice.
local inputGo = node("Input", canvas, 200, 40)
local field = inputGo:AddComponent(E.InputField)
field.characterLimit = 6
local limit = inputGo:AddComponent(CS.InputLengthLimit)
frames(1)
check.eq(limit.limieCount, 6, "budget from the field's limit")
field.text = "ab中文cd"
limit:Check()
check.eq(field.text, "ab中文", "1 + 1 + 2 + 2")
field.characterLimit = 0
field.text = "abcdefg"
limit.limieCount = 6
limit:Check()
check.eq(field.text, "abcdef", "seven letters cut to six")
check.eq(limit:GetSplitName(CS.SplitType.Unicode), "abcdef", "Unicode rule")
field.text = "é中abc"
check.eq(limit:GetSplitName(3), "é中abc", "é is below U+0100: one")
check.eq(limit:GetSplitName(4), "é中ab", "UTF-8: é is two bytes")
check.eq(limit:GetSplitName(9), "", "an unknown rule gives the empty text")
limit.limieCount = 0
limit:Check()
check.eq(field.text, "", "a limit of 0 empties the field")

-- Rectangle adapters against the scaler's rectangle.
local screen = node("Screen", nil, 1600, 900)
screen:AddComponent(E.CanvasScaler)
local wide = node("Wide", screen, 200, 100)
wide:AddComponent(CS.RectFullScreen)
local square = node("Square", screen, 50, 50)
square:AddComponent(CS.RectFullScreen)
local loose = node("Loose", nil, 200, 100)
loose:AddComponent(CS.RectFullScreen)
local wideScreen = node("WideScreen", nil, 2668, 750)
wideScreen:AddComponent(E.CanvasScaler)
local pct = node("Pct", wideScreen, 100, 50)
pct.transform.localPosition = E.Vector3(10, 20, 3)
pct:AddComponent(CS.RectAutoSizePercent)
frames(1)
local function size(go) local r = go:GetComponent(E.RectTransform).rect; return math.floor(r.width + 0.5), math.floor(r.height + 0.5) end
local w, h = size(wide)
check.eq(w .. "x" .. h, "1800x900", "a 2:1 picture covers a 16:9 canvas")
w, h = size(square)
check.eq(w .. "x" .. h, "1600x1600", "a 1:1 picture")
w, h = size(loose)
check.eq(w .. "x" .. h, "200x100", "no scaler above: unchanged")
local lp = pct.transform.localPosition
check.near(lp.x, 20, "x doubles on a canvas twice as wide")
check.near(lp.y, 20, "y stays")
check.near(lp.z, 3, "z stays")

-- Page jumps over 1000 entries: the entries of a new page take the idle views (new ones while there are
-- none), and the page that left goes idle after the layout; so a list settles at one page on screen and
-- the page before it idle, well inside the idle window.
local function jumpThrough(list, page, len, along)
  for pos = page, len, page do
    list:ScrollToPosition(along == "x" and V2(pos, 0) or V2(0, pos))
    frames(1)
  end
end
local srj, itemj = scrollView("Jumps", 300, 500)
local vj = CS.VerticalScrollList(srj, itemj, nil)
vj:SetItemCount(1000)
frames(2)
jumpThrough(vj, 500, 100000, "y")
check.eq(vj:CheckItemShowing(999), true, "jumped to the end")
check.eq(vj.createdCount, 11, "vertical: a page of 6 (one entry shared with the last) and 5 idle")
check.eq(vj.maxAliveCount, 11, "vertical: never more alive at once")
local srk, itemk = scrollView("RowJumps", 500, 100)
local hj = CS.HorizontalScrollList(srk, itemk, nil)
hj:SetItemCount(1000)
frames(2)
jumpThrough(hj, 500, 100000, "x")
check.eq(hj:CheckItemShowing(999), true, "horizontal: jumped to the end")
check.eq(hj.createdCount, 11, "horizontal: a page of 6 and 5 idle")
local srl, iteml = scrollView("GridJumps", 400, 400)
local gj_s = CS.GridLayoutSettings()
gj_s.constraint = CS.EGridConstraint.FIXED_COLUMN_COUNT; gj_s.constraintCount = 4
local gj = CS.GridScrollList(srl, iteml, gj_s)
gj:SetItemCount(1000)
frames(2)
jumpThrough(gj, 400, 25000, "y")
check.eq(gj:CheckItemShowing(999), true, "grid: jumped to the end")
-- A grid page of 20 shares a row of 4 with the last: 16 views leave per jump, more than the idle window
-- of 10 keeps, so each jump destroys 6 and makes 6 anew.
check.eq(gj.recycledCount, 10, "grid: idle views up to the window")
check.eq(gj.maxAliveCount, 36, "grid: a page showing and the 16 views that left, before the trim")

-- Positions follow changes: two inserts above and a removal in one frame, then a gap and a jump in the
-- same frame (the jump sees the new gap before any layout ran).
vj:Insert(0, "a"); vj:Insert(0, "b"); vj:RemoveAt(5)
frames(1)
check.near(vj.ContentHeight, 1001 * 100, "content after two inserts and a removal")
vj.layoutSettings.gap = 10
vj:MarkDirty(true)
vj:ScrollToItem(500)
frames(1)
check.eq(vj.lastStartIndex, 500, "scrolled to entry 500")
check.eq(vj:GetCellByIdx(500).transform.localPosition.y, -500 * 110, "its start counts the new gap")
check.near(vj.ContentHeight, 1001 * 100 + 1000 * 10, "content with the gaps")
check.eq(vj:GetCellByIdx(501).data, 501, "two inserts and a removal before it: the data of entry 501 again")

-- Remove by value finds the integers of SetItemCount when the script passes a number.
local srr, itemr = scrollView("Numbers", 300, 500)
local nums = CS.VerticalScrollList(srr, itemr, nil)
nums:SetItemCount(5)
check.eq(nums:Remove(3), true, "a script's 3 equals SetItemCount's 3")
check.eq(nums:Remove(3), false, "only once")
local left = nums:GetDatasCopy()
check.eq(#left .. ":" .. left[3], "4:4", "the entry after it moved up")

-- The component form: one list, made on the first GetList from the scroll view on the same object. The
-- list refers back to the object; destroying the object must free both (the leak check sees it).
local src, itemc = scrollView("Authored", 300, 500)
local com = src.gameObject:AddComponent(CS.ComVerticalScrollList)
com.itemPrefab = itemc
com.layout.gap = 10
local authored = com:GetList()
check.eq(com:GetList(), authored, "the same list on every call")
check.eq(authored.layoutSettings, com.layout, "with the component's settings")
authored:SetItemCount(20)
frames(2)
check.eq(authored.showingCount, 5, "laid out like a list made from Lua")
authored = nil
E.Object.Destroy(src.gameObject)
frames(1)
check.eq(src.gameObject == nil, true, "destroyed")
