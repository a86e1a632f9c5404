-- A sound is under way, not ended, while its clip still loads from the bundles and while it is paused: the
-- end check that pools a player only counts a source that stopped on its own (run with --package).
local dir = debug.getinfo(1, "S").source:match("^@(.*)/[^/]*$") or "."
local check = dofile(dir .. "/check.lua")

local abm = CS.AssetBundleManager.Instance
CS.AssetBundleManager.ManifestBundleName = "Test"
await(abm:Initialize())
local am = CS.AudioManager.Instance

-- Loading: the frames before the clip arrives do not end the sound or release its counts.
local ended = 0
local p = am:Play2DSound("hero", "MapA/Sounds/step.wav", 0, false, false, function() ended = ended + 1 end, false)
check.eq(p ~= nil, true, "requested")
local loadingFrames, playedAt = 0, nil
for frame = 1, 5000 do  -- the load runs on worker threads: frames, not a fixed count, until it is in
  coroutine.yield()
  if p.adSource.isPlaying then playedAt = playedAt or frame; break end
  check.eq(ended, 0, "not ended while loading (frame " .. frame .. ")")
  check.eq(p:IsActive(), true, "still under way while loading")
  check.eq(am.audioNumDic_Path["MapA/Sounds/step.wav"], 1, "its count held while loading")
  loadingFrames = loadingFrames + 1
end
check.eq(playedAt ~= nil, true, "the clip arrived and played")
check.eq(loadingFrames > 0, true, "the bundle load took frames")
check.eq(ended, 0, "not ended when it starts")

-- Paused: it stays under way however long; after Continue it ends on its own.
p:Pause()
for _ = 1, 30 do coroutine.yield() end
check.eq(ended, 0, "a paused sound has not ended")
check.eq(p:IsActive(), true, "still under way while paused")
p:Continue()
for _ = 1, 200 do
  coroutine.yield()
  if ended > 0 then break end
end
check.eq(ended, 1, "ended once after it played out")
check.eq(am.audioNumDic_Path["MapA/Sounds/step.wav"], 0, "its count released")
