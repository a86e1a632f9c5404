-- Frames and waiting: yields advance the virtual clock; await waits on frame tasks, handles and flags.
local dir = debug.getinfo(1, "S").source:match("^@(.*)/[^/]*$") or "."
local check = dofile(dir .. "/check.lua")
local Time = CS.Engine.Time

local t0, f0 = Time.time, Time.frameCount
coroutine.yield()
check.eq(Time.frameCount, f0 + 1, "a yield is one frame")
check.near(Time.time - t0, Time.deltaTime, "game time of one frame")

-- A Lua function as a frame task on the shared runner.
local steps = 0
local task = function()
  for _ = 1, 4 do steps = steps + 1; coroutine.yield() end
end
local before = Time.frameCount
await(task)
check.eq(steps, 4, "task ran to its end")
check.eq(Time.frameCount - before >= 4, true, "await took frames")

-- A handle from the runner.
local handle = CS.CoroutineSystem.Instance:CreatCoroutine(function() coroutine.yield() coroutine.yield() end)
check.eq(handle.isDone, false, "running")
await(handle)
check.eq(handle.isDone, true, "handle done")

-- Anything with isDone or IsDone().
local flag = { isDone = false }
local n = 0
CS.CoroutineSystem.Instance:CreatCoroutine(function()
  for _ = 1, 5 do n = n + 1; coroutine.yield() end
  flag.isDone = true
end)
await(flag)
check.eq(n, 5, "flag set by another task")
local counter = { left = 3 }
function counter:IsDone() self.left = self.left - 1; return self.left <= 0 end
await(counter)
check.eq(counter.left, 0, "IsDone() polled once per frame")
