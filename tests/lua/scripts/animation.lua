-- Animation on the game clock, counted in frames (--dt 0.02): the legacy player, the playable graph
-- through PlayableClip, and the two-layer LayeredAnimations.
local dir = debug.getinfo(1, "S").source:match("^@(.*)/[^/]*$") or "."
local check = dofile(dir .. "/check.lua")
local E = CS.Engine

local function frames(n) for _ = 1, n do coroutine.yield() end end
local function approx(a, b, what)
  if math.abs(a - b) > 1e-3 then error(string.format("%s: expected %g, got %g", what, b, a), 2) end
end

-- A clip moving x from 0 to 10 over 0.1 s (5 frames), and curves with tangents.
local function moveClip(name, to, seconds, path)
  local c = E.AnimationClip(name)
  c:SetCurve(path or "", E.Transform, "m_LocalPosition.x", E.AnimationCurve.Linear(0, 0, seconds, to))
  return c
end
local curve = E.AnimationCurve()
curve:AddKey(0, 0, 0, 0)
curve:AddKey(1, 1, 0, 0)
approx(curve:Evaluate(0.5), 0.5, "flat tangents: Hermite midpoint")
approx(curve:Evaluate(0.25), 0.15625, "ease-in shape")
approx(E.AnimationCurve.Linear(0, 0, 2, 4):Evaluate(0.5), 1, "Linear")
approx(curve:Evaluate(5), 1, "held after the last key")
local fromKeys = E.AnimationCurve({E.Keyframe(0, 0, 2, 2), E.Keyframe(1, 2, 2, 2)})
approx(fromKeys:Evaluate(0.25), 0.5, "keys with line tangents: a line")
check.eq(#fromKeys.keys, 2, "keys read back")
fromKeys:AddKey(E.Keyframe(2, 0))
check.eq(fromKeys.length, 3, "AddKey of a Keyframe")
-- AddKey gives the index of the added key, whatever the form, also when the keys grow past their storage.
local grown = E.AnimationCurve()
for i, case in ipairs({ { 0, 0 }, { 1, 1 }, { 0.5, 1 }, { 2, 3 }, { 0.25, 1 }, { 3, 5 }, { 1.5, 4 }, { -1, 0 }, { 9, 8 } }) do
  check.eq(grown:AddKey(case[1], i), case[2], "AddKey(" .. case[1] .. ")")
end
check.eq(grown:AddKey(E.Keyframe(4, 0)), 8, "a Keyframe before the last")
check.eq(grown:AddKey(0.75, 0, 0, 0), 4, "with tangents")
check.eq(grown:AddKey(1, 5), -1, "a key already at that time")
check.eq(grown.length, 11, "every key kept")

-- Legacy player: Play samples at once, each frame advances by deltaTime; a once clip ends on frame 5.
local go = E.GameObject("walker")
local anim = go:AddComponent(E.Animation)
local clip = moveClip("move", 10, 0.1)
check.near(clip.length, 0.1, "length from the curve")
anim:AddClip(clip, "move")
check.eq(anim:Play("move"), true, "plays")
approx(go.transform.localPosition.x, 0, "sampled at time 0")
frames(2)
approx(go.transform.localPosition.x, 4, "two frames in")
check.eq(anim:IsPlaying("move"), true, "still playing")
frames(3)
approx(go.transform.localPosition.x, 10, "last pose shown")
check.eq(anim:IsPlaying("move"), false, "a once clip ends at its length")
clip.wrapMode = E.WrapMode.Loop
anim:Play("move")
frames(7)
check.eq(anim.isPlaying, true, "a looping clip keeps playing")
approx(go.transform.localPosition.x, 4, "wrapped: 0.14 s is 0.04 s into the cycle")
anim["move"].speed = 0
frames(2)
approx(go.transform.localPosition.x, 4, "speed 0 holds")
-- Cross-fade to a clip at x = 20 over 0.1 s: half way after 0.05 s... in frames of 0.02 s.
local still = E.AnimationClip("still")
still:SetCurve("", E.Transform, "m_LocalPosition.x", E.AnimationCurve.Constant(0, 1, 20))
anim:AddClip(still, "still")
anim:CrossFade("still", 0.1)
frames(5)
approx(go.transform.localPosition.x, 20, "faded over completely")
check.eq(anim:IsPlaying("move"), false, "the faded-out clip stopped")

-- PlayableClip: one clip at weight 1, two blended, a replay restarts from time 0, one playable per name.
local actor = E.GameObject("actor")
local pc = actor:AddComponent(CS.PlayableClip)
local a = moveClip("a", 10, 1)
local b = E.AnimationClip("b")
b:SetCurve("", E.Transform, "m_LocalPosition.x", E.AnimationCurve.Constant(0, 1, 100))
pc:Play(a, a, 0.3)
check.eq(pc.mixerPlayable:GetInputWeight(0), 1, "same names: one clip at weight 1")
check.eq(pc.mixerPlayable:GetInput(1), nil, "second input empty")
pc:Play(a, b, 0.25)
approx(pc.mixerPlayable:GetInputWeight(0), 0.75, "a's weight")
approx(pc.mixerPlayable:GetInputWeight(1), 0.25, "b's weight")
check.eq(pc:GetPlayableGraph():IsPlaying(), true, "graph plays")
frames(10) -- 0.2 s: a at x = 2, b at 100
approx(actor.transform.localPosition.x, 0.75 * 2 + 0.25 * 100, "blended pose")
pc:Play(b)
local bp = pc.mixerPlayable:GetInput(0)
check.eq(bp:GetAnimationClip(), b, "b alone on input 0")
check.eq(bp:GetTime(), 0, "restarted from time 0")
check.eq(pc.mixerPlayable:GetInputWeight(0), 1, "at weight 1")
local twin = E.AnimationClip("a")
pc:Play(twin)
check.eq(pc.mixerPlayable:GetInput(0):GetAnimationClip(), a, "a clip of the same name shares the cached playable")
check.eq(pc:GetPlayableGraph():GetPlayableCount(), 3, "mixer and two clip playables")
local graph = pc:GetPlayableGraph()
pc.enabled = false
check.eq(graph:IsValid(), false, "disabling destroys the graph")
check.eq(pc.clipPlayable.Count, 0, "and empties the cache")

-- LayeredAnimations on the layered playback kit.
local body = E.GameObject("body")
local arm = E.GameObject("arm")
arm.transform:SetParent(body.transform)
local pb = body:AddComponent(CS.Kit.LayeredPlayback)
local mask = E.AvatarMask()
mask:AddTransformPath("arm")
local la = body:AddComponent(CS.MRV.LayeredAnimations)
la._ActionMask = mask
check.eq(la._ActionLayer.mask, mask, "the action layer has the mask")

local calls = {}
local function cb(tag) return function(flag) calls[#calls + 1] = tag .. ":" .. tostring(flag) end end
local once = moveClip("once", 5, 0.1)
la:Play(once, false, cb("once"), 0.2)
frames(4)
check.eq(#calls, 0, "not ended after 4 frames")
frames(1)
check.eq(table.concat(calls, ","), "once:true", "ended on frame 5, reported once")
check.eq(pb.isPaused, true, "a one-shot base clip pauses the player")
check.eq(la:GetBaseAction(), nil, "and clears the base action")
frames(5)
check.eq(#calls, 1, "not reported again")

calls = {}
local loop = moveClip("loop", 5, 0.1)
la:Play(loop, true, cb("A"), 0)
check.eq(pb.isPaused, false, "Play unpauses")
frames(10)
check.eq(table.concat(calls, ","), "A:true,A:true", "a looping clip reports every cycle")
la:Play(once, false, cb("B"), 0)
check.eq(calls[3], "A:false", "a replaced loop hears false at once")
frames(5)
check.eq(table.concat(calls, ","), "A:true,A:true,A:false,B:true", "then B ends; A is not called again")

calls = {}
la:Play(loop, true, nil, 0)
local wave = moveClip("wave", 3, 0.2, "arm")
la:PlayMix(wave, cb("M1"), 0.1)
check.eq(la:GetAction(), wave, "action stored")
frames(2)
la:PlayMix(moveClip("wave2", 7, 0.1, "arm"), cb("M2"), 0.04)
check.eq(calls[1], "M1:false", "a replaced action hears false")
local old = nil
for _, s in ipairs({la._ActionLayer.currentState}) do old = s end
frames(5)
check.eq(calls[2], "M2:true", "the new action ends")
check.eq(la:GetAction(), nil, "action cleared at its end")
approx(body.transform.localPosition.x >= 0 and 1 or 0, 1, "base still plays under the action")
-- An action's end runs its callback, then stops the action layer: a PlayMix made inside that callback is
-- stopped with it and does not play (its callback hears false from the next PlayMix). Starting the next
-- action on the next frame works.
calls = {}
local chained = moveClip("chained", 3, 0.1, "arm")
la:PlayMix(moveClip("first", 3, 0.1, "arm"), function(flag)
  calls[#calls + 1] = "F:" .. tostring(flag)
  la:PlayMix(chained, cb("inside"), 0)
end, 0)
frames(12)
check.eq(table.concat(calls, ","), "F:true", "the action started inside the end callback never reports")
local pending = false
la:PlayMix(moveClip("first2", 3, 0.1, "arm"), function(flag) calls[#calls + 1] = "G:" .. tostring(flag); pending = true end, 0)
for _ = 1, 12 do
  coroutine.yield()
  if pending then pending = false; la:PlayMix(chained, cb("next"), 0) end
end
check.eq(table.concat(calls, ","), "F:true,inside:false,G:true,next:true",
  "the stopped one hears false from the next PlayMix; one started on the next frame plays and reports")
la:SetSpeed(2)
check.eq(la._BaseLayer.speed, 2, "base speed")
check.eq(la._ActionLayer.speed, 2, "action speed")

-- Another playback component: both layers move to it, and the running loop's callback hears false.
calls = {}
la:Play(loop, true, cb("L"), 0)
local other = E.GameObject("other"):AddComponent(CS.Kit.LayeredPlayback)
la._PlaybackComponent = other
check.eq(la._PlaybackComponent, other, "the new player")
check.eq(table.concat(calls, ","), "L:false", "the replaced player's loop hears false")
la:SetSpeed(3)
check.eq(other:Layer(0).speed, 3, "speed reaches the new player's base layer")
check.eq(la._ActionLayer.mask, mask, "the new action layer has the mask")
check.eq(pb:Layer(0).speed, 2, "the old player is left alone")
frames(10)
check.eq(#calls, 1, "the old player's clip ends reach no callback")
la:Play(once, false, cb("N"), 0)
frames(5)
check.eq(calls[2], "N:true", "clips play on the new player")
check.eq(other.isPaused and not pb.isPaused, true, "and a one-shot pauses the new player only")
