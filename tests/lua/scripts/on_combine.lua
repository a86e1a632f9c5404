-- LuaHelper.OnCombine as a character script calls it: parts under the root merged into one skinned mesh
-- with one atlas, bones rebound by name, parts hidden.
local dir = debug.getinfo(1, "S").source:match("^@(.*)/[^/]*$") or "."
local check = dofile(dir .. "/check.lua")
local E, H = CS.Engine, CS.LuaHelper
local V2, V3 = E.Vector2, E.Vector3

local function texture(size, r, g, b)
  local t = E.Texture2D(size, size)
  for y = 0, size - 1 do for x = 0, size - 1 do t:SetPixel(x, y, E.Color(r, g, b, 1)) end end
  t:Apply()
  return t
end

-- A part child of `root`: its renderer sits one level down, with its own bones named `boneNames`.
local function part(root, name, tex, uvs, boneNames, subMeshes)
  local go = E.GameObject(name)
  go.transform:SetParent(root.transform)
  local holder = E.GameObject(name .. " mesh")
  holder.transform:SetParent(go.transform)
  local smr = holder:AddComponent(E.SkinnedMeshRenderer)
  local mesh = E.Mesh()
  local verts = {}
  for i = 1, #uvs do verts[i] = V3(i, 0, 0) end
  mesh.vertices, mesh.uv = verts, uvs
  if subMeshes == 2 then
    mesh.subMeshCount = 2
    mesh:SetTriangles({ 0, 1, 2 }, 0)
    mesh:SetTriangles({ 0, 2, 1 }, 1)
  else
    mesh.triangles = { 0, 1, 2 }
  end
  smr.sharedMesh = mesh
  local mat = E.Material(E.Shader.Find("Sprites/Default"))
  mat.mainTexture = tex
  smr.sharedMaterial = mat
  local bones = {}
  for i, n in ipairs(boneNames) do
    local b = E.GameObject(n)
    b.transform:SetParent(go.transform)
    bones[i] = b.transform
  end
  smr.bones = bones
  return go, holder, smr, mat
end

local function inside(uv, lo, hi) return uv.x >= lo.x - 1e-6 and uv.x <= hi.x + 1e-6 and uv.y >= lo.y - 1e-6 and uv.y <= hi.y + 1e-6 end

-- The character: a skeleton under "Character" and two parts.
local root = E.GameObject("player")
local character = E.GameObject("Character")
character.transform:SetParent(root.transform)
local skeleton = {}
for _, n in ipairs({ "hip", "head", "hand" }) do
  local b = E.GameObject(n)
  b.transform:SetParent(character.transform)
  skeleton[n] = b.transform
end
local texA, texB = texture(32, 1, 0, 0), texture(16, 0, 0, 1)
local bodyGo, bodyHolder, bodySmr, bodyMat = part(root, "body", texA,
  { V2(0, 0), V2(1, 0), V2(0.5, 1.7) }, { "hip", "tail" }, 2)
local headGo, headHolder = part(root, "head", texB, { V2(0, 0), V2(1, 1), V2(-0.5, 0.5) }, { "head" }, 1)

H.OnCombine(root, skeleton)

local merged = root:GetComponent(E.SkinnedMeshRenderer)
check.eq(merged ~= nil, true, "merged renderer on the root")
check.eq(bodyHolder.activeSelf, false, "body part hidden")
check.eq(headHolder.activeSelf, false, "head part hidden")
local mesh = merged.sharedMesh
check.eq(mesh.vertexCount, 6, "vertices of both parts")
check.eq(mesh.subMeshCount, 1, "one sub-mesh")
check.eq(#mesh.triangles, 9, "every triangle kept")
-- Bones by name from the dictionary; "tail" is not in it; the body's second sub-mesh repeats its bones.
local bones = merged.bones
check.eq(#bones, 3, "hip, hip again, head")
check.eq(bones[1], skeleton.hip, "body bone rebound")
check.eq(bones[2], skeleton.hip, "repeated for the second sub-mesh")
check.eq(bones[3], skeleton.head, "head bone rebound")
-- One material (the renderer's own copy), one atlas of at most 256 x 256, no longer readable.
local atlas = merged.sharedMaterial.mainTexture
check.eq(atlas ~= nil and atlas.width <= 256 and atlas.height <= 256, true, "small atlas")
check.eq(atlas.isReadable, false, "atlas released from main memory")
check.eq(bodyMat.mainTexture, texA, "the part's own material keeps its texture")
-- Texture coordinates: each part's inside its own rectangle, clamped at the edges.
local uv = mesh.uv
check.eq(#uv, 6, "one coordinate per vertex")
local function rect(a, b, c) -- the rectangle spanned by a part's coordinates
  local lo = V2(math.min(a.x, b.x, c.x), math.min(a.y, b.y, c.y))
  local hi = V2(math.max(a.x, b.x, c.x), math.max(a.y, b.y, c.y))
  return lo, hi
end
local loA, hiA = rect(uv[1], uv[2], uv[3])
local loB, hiB = rect(uv[4], uv[5], uv[6])
check.eq(hiA.x <= loB.x + 1e-6 or hiB.x <= loA.x + 1e-6 or hiA.y <= loB.y + 1e-6 or hiB.y <= loA.y + 1e-6, true,
  "the two parts' rectangles do not overlap")
check.near(uv[3].y, hiA.y, "v above 1 clamped to the rectangle's top")
check.near(uv[6].x, loB.x, "u below 0 clamped to the rectangle's left")
check.eq(hiA.x - loA.x > hiB.x - loB.x, true, "the larger texture has the larger rectangle")
-- The atlas holds the parts' pixels where their rectangles are.
local function pixelAt(p) return atlas:GetPixel(math.floor(p.x * atlas.width), math.floor(p.y * atlas.height)) end
check.near(pixelAt(V2((loA.x + hiA.x) / 2, (loA.y + hiA.y) / 2)).r, 1, "body pixels in its rectangle")
check.near(pixelAt(V2((loB.x + hiB.x) / 2, (loB.y + hiB.y) / 2)).b, 1, "head pixels in its rectangle")

-- A second call replaces the first result: one merged renderer, the same coordinates.
H.OnCombine(root, skeleton)
check.eq(#root:GetComponents(E.SkinnedMeshRenderer), 1, "exactly one merged renderer")
local again = root:GetComponent(E.SkinnedMeshRenderer)
check.eq(again.sharedMesh.vertexCount, 6, "parts found again though hidden")
for i = 1, 6 do
  check.near(again.sharedMesh.uv[i].x, uv[i].x, "same u " .. i)
  check.near(again.sharedMesh.uv[i].y, uv[i].y, "same v " .. i)
end
check.eq(atlas:IsNull(), true, "the first atlas is destroyed")

-- A dictionary made by reflection works as the bone table too.
local dict = H.CreateDictionaryInstance(CS.Sys.String, E.Transform)
dict:Add("hip", skeleton.hip)
H.OnCombine(root, dict)
check.eq(#root:GetComponent(E.SkinnedMeshRenderer).bones, 2, "hip only, twice")

-- Eight parts with renderers: an index error before anything changes.
local crowd = E.GameObject("crowd")
local holders = {}
for i = 1, 8 do
  local _, h = part(crowd, "p" .. i, texture(4, 0, 1, 0), { V2(0, 0), V2(1, 0), V2(0, 1) }, {}, 1)
  holders[i] = h
end
check.fails(function() H.OnCombine(crowd, {}) end, "Index was outside", "eighth part")
check.eq(crowd:GetComponent(E.SkinnedMeshRenderer), nil, "no merged renderer")
for i = 1, 8 do check.eq(holders[i].activeSelf, true, "part " .. i .. " still shown") end
-- Seven parts and an eighth child without a renderer are fine: it uses up a slot but adds nothing.
CS.Engine.Object.DestroyImmediate(holders[8])
H.OnCombine(crowd, {})
check.eq(crowd:GetComponent(E.SkinnedMeshRenderer).sharedMesh.vertexCount, 21, "seven parts merged")
