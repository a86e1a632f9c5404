-- The flip-book and the afterimage trail through their exported names, counted in frames (--dt 0.02).
local dir = debug.getinfo(1, "S").source:match("^@(.*)/[^/]*$") or "."
local check = dofile(dir .. "/check.lua")
local E = CS.Engine

local function frames(n) for _ = 1, n do coroutine.yield() end end

local function sprite(i)
  local tex = E.Texture2D(2, 2)
  local s = E.Sprite.Create(tex, E.Rect(0, 0, 2, 2))
  s.name = "frame" .. i
  return s
end
local sprites = {sprite(0), sprite(1), sprite(2)}

-- Three frames once at 0.1 s each: 0, 1, 2 show; the callback at the first frame at or after 0.3 s.
local go = E.GameObject("flip")
local sr = go:AddComponent(E.SpriteRenderer)
local anim = go:AddComponent(CS.FrameAnim)
anim.play_onwake = false
anim:AddSpriteFrames({sprites[1], sprites[2], "not a sprite", sprites[3]})
check.eq(anim.anims[3], nil, "an element that is not a sprite is an empty frame")
anim:AddSpriteFrames(sprites)
local ended = 0
anim:PlayOnce(function() ended = ended + 1 end)
check.eq(sr.sprite, sprites[1], "frame 0 shows at once")
frames(5)
check.eq(sr.sprite, sprites[2], "frame 1 after 0.1 s")
frames(5)
check.eq(sr.sprite, sprites[3], "frame 2 after 0.2 s")
frames(4)
check.eq(ended, 0, "not ended at 0.28 s")
frames(1)
check.eq(ended, 1, "ended at 0.3 s")
check.eq(anim.is_playing, false, "stopped")
check.eq(sr.sprite, sprites[3], "the last frame stays shown")
anim:PlayOnce(function() ended = ended + 10 end)
check.eq(sr.sprite, sprites[1], "a second play starts again at frame 0")
frames(15)
check.eq(ended, 11, "and ends again")
-- A frame time longer than the duration: one frame per engine frame.
anim.duration = 0.005
anim:PlayLoop()
frames(1)
check.eq(anim.index, 1, "one frame per engine frame")
frames(1)
check.eq(anim.index, 2, "never more")
frames(1)
check.eq(anim.index, 0, "looping wraps")
-- Playing on wake: a loop from the start.
local go2 = E.GameObject("flip2")
go2:AddComponent(E.SpriteRenderer)
local a2 = go2:AddComponent(CS.FrameAnim)
a2:AddSpriteFrames(sprites)
frames(1)
check.eq(a2.is_playing, true, "plays on wake")
check.eq(a2.is_loop, true, "looping")
check.eq(go2:GetComponent(E.SpriteRenderer).sprite, sprites[1], "from frame 0")

-- The afterimage trail: a body with two mesh parts.
local body = E.GameObject("hero")
local mesh = E.Mesh()
for _, name in ipairs({"torso", "head"}) do
  local part = E.GameObject(name)
  part.transform:SetParent(body.transform, false)
  part:AddComponent(E.MeshFilter).sharedMesh = mesh
  local mr = part:AddComponent(E.MeshRenderer)
  mr.sharedMaterial = E.Material(E.Shader.Find("Sprites/Default"))
end
local trail = body:AddComponent(CS.TrailingEffect)
check.eq(#trail.meshrenderers, 2, "the parts under the object")
trail:InitTrail(0.05, 0.25)
local pool = E.GameObject.Find("SnapPool")
check.eq(pool ~= nil, true, "SnapPool made")
trail.IsTrailing = true
local taken = 0
local seen = {}
for _ = 1, 50 do
  body.transform.position = body.transform.position + E.Vector3(1, 0, 0)
  coroutine.yield()
  for i = 0, pool.transform.childCount - 1 do
    local c = pool.transform:GetChild(i)
    seen[c:GetInstanceID()] = true
  end
end
local objects = 0
for _ in pairs(seen) do objects = objects + 1 end
check.eq(objects <= 6, true, "at most six snapshot objects for one direction, got " .. objects)
check.eq(objects >= 4, true, "about five in rotation, got " .. objects)
local snap = pool.transform:GetChild(0)
check.eq(snap.name, "ActorSnapShot", "snapshot name")
check.eq(snap.childCount, 2, "one child per part")
local part = snap:GetChild(0)
check.eq(part.name, "torso", "named after its part")
local pr = part:GetComponent(E.MeshRenderer)
check.eq(pr.sortingOrder, 10, "snapshot parts sort above")
check.eq(pr.sharedMaterial.shader.name, "Skeleton/Tint", "switched to the tint shader")
-- A second direction gets its own pool.
trail.direction = 1
frames(30)
trail.IsTrailing = false
check.eq(trail:HasPool(0), true, "pool of direction 0")
check.eq(trail:HasPool(1), true, "pool of direction 1")
check.eq(trail:GetPoolSize(0) <= 6, true, "direction 0 kept its snapshots")
-- The pools themselves: a live dictionary from direction to a queue of idle snapshots, oldest first.
local pools = trail.SnapGameObjectPools
check.eq(pools.Count, 2, "two directions")
check.eq(pools:ContainsKey(1) and not pools:ContainsKey(2), true, "keyed by direction")
local q0 = pools[0]
check.eq(q0.Count, trail:GetPoolSize(0), "the queue of direction 0")
check.eq(q0:Peek().name, "ActorSnapShot", "holds snapshot objects")
local seen = 0
for dir, q in pairs(pools) do seen = seen + q.Count; check.eq(q.Count, trail:GetPoolSize(dir), "pairs") end
check.eq(seen, trail:GetPoolSize(0) + trail:GetPoolSize(1), "pairs visits both")
-- Clearing while some fade: only the idle ones go; the fading ones come back to a fresh pool.
trail.IsTrailing = true
frames(3)
trail.IsTrailing = false
local fading = trail.fadingCount
check.eq(fading > 0, true, "some snapshots are fading")
trail:ClearSnapPools()
check.eq(trail.poolCount, 0, "pools emptied")
check.eq(pools.Count, 0, "the dictionary is the live one")
frames(15)
check.eq(trail.poolCount, 1, "the fading ones returned to a fresh pool")
check.eq(trail:GetPoolSize(1), fading, "all of them")

-- Skeletal parts: slots with region attachments drawn as one mesh that follows the bones.
local knight = E.GameObject("knight")
local arm = E.GameObject("arm")
arm.transform:SetParent(knight.transform, false)
local skel = knight:AddComponent(E.SkeletalAnimation)
local kmat = E.Material(E.Shader.Find("Sprites/Default"))
local function attachment(name, w, h, y)
  local a = E.SkeletonAttachment()
  a.name = name; a.material = kmat; a.size = E.Vector2(w, h); a.offset = E.Vector2(0, y)
  return a
end
skel:AddAttachment("body", attachment("plate", 2, 4, 0))
skel:AddSlot("sword", arm.transform)
skel:AddAttachment("sword", attachment("blade", 1, 3, 1.5))
skel:AddAttachment("sword", attachment("axe", 2, 2, 1))
check.eq(skel:GetAttachment("sword"), "blade", "a slot shows its first attachment")
check.eq(skel:SetAttachment("sword", "bow"), false, "an unknown attachment changes nothing")
check.eq(skel.partsMesh.vertexCount, 8, "four corners per part shown")
check.eq(skel.partsMesh.subMeshCount, 1, "one material, one sub-mesh")
arm.transform.localPosition = E.Vector3(3, 0, 0)
skel:UpdateMesh()
check.near(skel.partsMesh.vertices[5].x, 2.5, "the blade's corner follows the arm")

-- The trail copies the parts as they are: the afterimage keeps its pose while the bones move on.
local ktrail = knight:AddComponent(CS.TrailingEffect)
check.eq(#ktrail.meshrenderers, 1, "the skeleton's renderer is the trail's part")
ktrail:InitTrail(0.05, 0.25)
local s1 = ktrail:SnapShotMesh(7, true)
local p1 = s1.transform:GetChild(0).gameObject
local parts = p1:GetComponent(E.SkeletonPartsRenderer)
check.eq(parts:GetMeshRenderer().sortingOrder, 10, "the parts renderer's renderer sorts above")
local m1 = p1:GetComponent(E.MeshFilter).sharedMesh
check.eq(m1 == skel.partsMesh, false, "a copy, not the live mesh")
arm.transform.localPosition = E.Vector3(5, 0, 0)
frames(2) -- the skeleton made this frame starts next frame; its mesh follows after that frame's updates
check.near(skel.partsMesh.vertices[5].x, 4.5, "the live parts follow the bone")
check.near(m1.vertices[5].x, 2.5, "the afterimage keeps the pose it was taken in")
-- Each part fades linearly on its own tween, over the virtual clock.
local block = E.MaterialPropertyBlock()
local function alpha()
  p1:GetComponent(E.MeshRenderer):GetPropertyBlock(block)
  return block:GetColor("_Color").a
end
local a1 = alpha()
frames(5)
local a2 = alpha()
check.near(a1 - a2, 5 * 0.02 / 0.25, "alpha falls by dt / showTime each frame")
check.eq(block:GetColor("_Black").r, 0, "the black colour given when taken")
frames(10)
check.eq(alpha(), 0, "faded out")
check.eq(ktrail:GetPoolSize(7), 1, "then idle in its direction's pool")
-- Reused: the same object takes the current pose and the current black colour; its mesh stays its own.
ktrail.blackcolor = E.Color(1, 0, 0, 1)
local s2 = ktrail:SnapShotMesh(7, true)
check.eq(s2 == s1, true, "the idle snapshot is reused")
check.eq(p1:GetComponent(E.MeshFilter).sharedMesh == m1, true, "its mesh is kept")
check.near(m1.vertices[5].x, 4.5, "and takes the pose of now")
check.eq(alpha(), 1, "fading again from the start colour")
check.eq(block:GetColor("_Black").r, 1, "with the black colour of now")
-- The character goes while a snapshot fades: the fade ends, then the snapshot goes (it has no pool).
frames(10)
local s3 = ktrail:SnapShotMesh(8, true)
frames(5)
check.eq(ktrail:GetPoolSize(7), 1, "the reused one is idle again")
E.Object.Destroy(ktrail)
frames(2)
check.eq(s2:IsNull(), true, "idle snapshots go with the effect")
check.eq(s3:IsNull(), false, "a fading one finishes its fade")
frames(15)
check.eq(s3:IsNull(), true, "and then goes")
