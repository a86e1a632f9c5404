-- Sound through the loopback device, checked sample by sample in the recording it writes.
local dir = debug.getinfo(1, "S").source:match("^@(.*)/[^/]*$") or "."
local check = dofile(dir .. "/check.lua")

local out = CS.Engine.AudioOutput.current
local path = CS.Engine.Application.persistentDataPath .. "/mix.wav"
out:RecordTo(path)
check.eq(out.isLoopback, true, "no device here: the loopback device mixes")
local base = out.renderedFrames

local N = 441 -- 10 ms at 44.1 kHz
local function makeClip(name, fn)
  local clip = CS.Engine.AudioClip.Create(name, N, 1, 44100)
  local data = {}
  for i = 1, N do data[i] = fn(i) end
  check.eq(clip:SetData(data, 0), true, "SetData")
  return clip, data
end
local ramp, rampData = makeClip("ramp", function(i) return (i / N) * 0.8 - 0.4 end)
local flat = makeClip("flat", function() return 0.5 end)

-- GetData reads back what SetData wrote, and never past the clip's end however many frames are asked for.
check.near(ramp:GetData(10, 1)[1], rampData[11], "one frame read back")
check.eq(#ramp:GetData(N - 2), 2, "to the end by default")
check.eq(#ramp:GetData(N - 2, 1000000), 2, "a count past the end is cut there")
check.eq(#ramp:GetData(N + 1, 1), 0, "an offset past the end reads nothing")
check.eq(#CS.Engine.AudioClip.Create("st", 4, 2, 8000):GetData(1, 2), 4, "stereo frames are interleaved")

coroutine.yield() -- one frame of silence first

local go = CS.Engine.GameObject("speaker")
local src = go:AddComponent(CS.Engine.AudioSource)
src.playOnAwake = false
src.clip = ramp
src.volume = 0.5
src:Play()
local playAt = out.renderedFrames - base
check.eq(src.isPlaying, true, "playing at once")
coroutine.yield() -- 0.02 s per frame: the 10 ms clip ends inside this frame
check.eq(src.isPlaying, false, "the real source stopped at the clip's end")

-- A delayed start lands on its own sample.
local src2 = CS.Engine.GameObject("late"):AddComponent(CS.Engine.AudioSource)
src2.clip = ramp
src2:Play(0.005)
local lateAt = out.renderedFrames - base + math.floor(0.005 * 44100 + 0.5)
check.eq(src2.isPlaying, true, "waiting for its delay counts as playing")
coroutine.yield()
coroutine.yield()

-- 3D: linear roll-off between min and max distance (listener at the origin, sources in front of it).
local function level3D(distance)
  local s = CS.Engine.GameObject("3d"):AddComponent(CS.Engine.AudioSource)
  s.clip = flat
  s.spatialBlend = 1
  s.rolloffMode = CS.Engine.AudioRolloffMode.Linear
  s.minDistance = 10
  s.maxDistance = 30
  s.transform.position = CS.Engine.Vector3(0, 0, -distance)
  s:Play()
  local at = out.renderedFrames - base
  coroutine.yield()
  return at
end
local nearAt = level3D(10)
local midAt = level3D(20)
local farAt = level3D(40)
coroutine.yield()

-- Read the recording back.
local f = assert(io.open(path, "rb"))
local wav = f:read("a")
f:close()
check.eq(wav:sub(1, 4), "RIFF", "a WAV file")
check.eq(string.unpack("<I2", wav, 21), 3, "float samples")
check.eq(string.unpack("<I2", wav, 23), 2, "stereo")
local frames = string.unpack("<I4", wav, 41) // 8
check.eq(frames, out.renderedFrames - base, "the file holds every rendered frame")
local function sample(frame, ch) return (string.unpack("<f", wav, 45 + frame * 8 + ch * 4)) end

for i = 0, playAt - 1, 37 do check.eq(sample(i, 0), 0.0, "silence before the first sound") end
for i = 0, N - 1 do
  local want = rampData[i + 1] * 0.5
  for ch = 0, 1 do
    if math.abs(sample(playAt + i, ch) - want) > 1e-6 then
      error(string.format("frame %d channel %d: expected %g, got %g", i, ch, want, sample(playAt + i, ch)))
    end
  end
end
for i = playAt + N, lateAt - 1 do check.eq(sample(i, 0), 0.0, "silence between the sounds") end
check.near(sample(lateAt, 0), rampData[1], "the delayed sound starts on its sample")
check.near(sample(lateAt + 100, 1), rampData[101], "and plays at full volume")

local function peak(at)
  local m = 0
  for i = at + 200, at + 400 do m = math.max(m, math.abs(sample(i, 0)), math.abs(sample(i, 1))) end
  return m
end
local near, mid, far = peak(nearAt), peak(midAt), peak(farAt)
check.eq(near > 0.1, true, "the near 3D sound is heard")
if math.abs(mid / near - 0.5) > 0.01 then error("half way between min and max: half the level, got " .. mid / near) end
check.eq(far, 0.0, "beyond the maximum distance: silent")
