-- The audio manager through its exported names: copy limits, end callbacks after pooling, the pool,
-- volumes on pooled players, cached clips playing in the frame they are asked for.
local dir = debug.getinfo(1, "S").source:match("^@(.*)/[^/]*$") or "."
local check = dofile(dir .. "/check.lua")

local am = CS.AudioManager.Instance
check.eq(am.MaxNum, 15, "MaxNum default")
check.eq(am.PerMaxNum, 3, "PerMaxNum default")

-- Clips of 0.05 s (2.5 frames of 0.02 s), put in the cache so they play at once.
local function clip(name, seconds)
  local c = CS.Engine.AudioClip.Create(name, math.floor(44100 * seconds), 1, 44100)
  local d = {}
  for i = 1, c.samples do d[i] = 0.25 end
  c:SetData(d, 0)
  return c
end
am.dictAudioClip["snd/hit"] = clip("hit", 0.05)
am.dictAudioClip["snd/step"] = clip("step", 0.05)

-- The fourth copy for one owner and path is refused while three play.
local ended = {}
local players = {}
for i = 1, 3 do
  players[i] = am:Play2DSound("hero", "snd/hit", 0, true, false, function() ended[#ended + 1] = i end, false)
  check.eq(players[i] ~= nil, true, "copy " .. i .. " plays")
  check.eq(players[i].adSource.isPlaying, true, "a cached clip plays in the frame it is asked for")
end
check.eq(am:Play2DSound("hero", "snd/hit", 0, true, false, nil, false), nil, "fourth copy for the owner refused")
check.eq(am.audioNumDic_Path["snd/hit"], 3, "path count")
check.eq(am.audioNumDic_ObjKeyPath["herosnd/hit"], 3, "owner count")
check.eq(am:Play2DSound("other", "snd/hit", 0, true, false, nil, false) ~= nil, true, "another owner may play it")
check.eq(am.adSoundCount, 4, "four players made")

-- The end callback runs after the player is back in the pool and the counts are released.
local seen
local p = am:Play2DSound("cb", "snd/step", 0, true, false, function()
  seen = { pooled = am.adSoundCachedList, count = am.audioNumDic_Path["snd/step"], active = nil }
end, false)
for _ = 1, 4 do coroutine.yield() end
check.eq(#ended, 3, "each copy reported its end once")
check.eq(seen ~= nil, true, "callback ran")
check.eq(seen.count, 0, "counts released before the callback")
local inPool = false
for _, e in ipairs(seen.pooled) do if e == p then inPool = true end end
check.eq(inPool, true, "player pooled before the callback")
check.eq(p:IsActive(), false, "ended")
check.eq(am:Play2DSound("hero", "snd/hit", 0, true, false, nil, false) ~= nil, true, "after the ends a request succeeds")
check.eq(am.adSoundCount, 5, "pooled players are reused: still five")

-- MaxNum 1: a second copy of a path is refused until the first ends.
am.MaxNum = 1
local first = am:Play3DSound("a", "snd/step", 0, true, false, true, 1, 2, 0, nil, false)
check.eq(first ~= nil, true, "first copy")
check.eq(first.adSource.spatialBlend, 1, "3D player")
check.eq(first.transform.position.y, 2, "placed at the request's position")
check.eq(am:Play3DSound("b", "snd/step", 0, true, false, true, 0, 0, 0, nil, false), nil, "second copy refused")
for _ = 1, 4 do coroutine.yield() end
check.eq(am:Play3DSound("b", "snd/step", 0, true, false, true, 0, 0, 0, nil, false) ~= nil, true, "after the end")
am.MaxNum = 15
for _ = 1, 4 do coroutine.yield() end

-- The sound volume reaches idle pooled players, so a reused player plays at it; it is stored.
am:SetSoundVolumn(0.3)
check.eq(#am.adSoundCachedList > 0, true, "idle players exist")
for _, e in ipairs(am.adSoundCachedList) do check.near(e.adSource.volume, 0.3, "idle player volume") end
local reused = am:Play2DSound("v", "snd/hit", 0, true, false, nil, false)
check.near(reused.adSource.volume, 0.3, "reused player at the new volume")
check.near(CS.Engine.PlayerPrefs.GetFloat("volSound", 1), 0.3, "stored")
am:SetMusicVolume(0.2)
check.near(am.adMusic.adSource.volume, 0.2, "music volume applied")
check.near(am:GetMusicVolume(), 0.2, "music volume read")

-- Music loops on its own player; pause and continue.
am.dictAudioClip["bgm"] = clip("bgm", 0.05)
local music = am:PlayMusic("bgm", 0, true)
check.eq(music, am.adMusic, "the music player")
for _ = 1, 10 do coroutine.yield() end
check.eq(music.adSource.isPlaying, true, "music loops")
am:PauseMusic()
check.eq(music.isPause, true, "paused")
coroutine.yield()
check.eq(music.adSource.isPlaying, false, "paused source is silent")
am:ContinueMusic()
check.eq(music.adSource.isPlaying, true, "continues")

-- A path that is in no bundle plays nothing; the player ends and returns to the pool.
local missing = am:Play2DSound("m", "snd/none.wav", 0, false, false, nil, false)
for _ = 1, 3 do coroutine.yield() end
check.eq(missing:IsActive(), false, "a failed load ends the sound")

am:ClearCache()
check.eq(am.dictAudioClip.Count, 0, "cache cleared")
am:Dispose()
check.eq(am.adSoundCount, 0, "players forgotten")
