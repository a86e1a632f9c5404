#pragma once
// The Lua await(x) of mrv script and mrv test: yields frames until x (a handle, anything with isDone or
// IsDone, or a frame task started on CoroutineSystem) is done.

namespace mrv::app {

inline constexpr const char* kAwaitLua = R"lua(
local function started(x)
  -- A frame task (or a Lua function) starts on the shared runner; its handle is what we wait for.
  local runner = CS.CoroutineSystem and CS.CoroutineSystem.Instance
  if runner == nil then error("await: no CoroutineSystem to start a frame task on", 3) end
  return runner:CreatCoroutine(x)
end

local function doneTest(x)
  local ok, flag = pcall(function() return x.isDone end)
  if ok and flag ~= nil then
    if type(flag) == "function" then return function() return flag(x) end end
    return function() return x.isDone end
  end
  local ok2, method = pcall(function() return x.IsDone end)
  if ok2 and type(method) == "function" then return function() return method(x) end end
  return nil
end

function await(x)
  if x == nil then return nil end
  local test = doneTest(x)
  if test == nil then
    local handle = started(x)
    test = doneTest(handle)
    if test == nil then error("await: cannot wait on " .. tostring(x), 2) end
  end
  while not test() do coroutine.yield() end
  return x
end
)lua";

}  // namespace mrv::app
