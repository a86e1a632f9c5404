#pragma once
// The Lua side of `mrv test`: busted's blocks (describe/it, before_each/after_each, setup/teardown,
// pending, finally) collected into a tree, then each test run as a coroutine, one resume per frame, within
// the frame and game-time limits. luassert's assert, spy, stub, mock and match come from the Lua path
// (options.luaPathSearcher) when installed.

namespace mrv::app {

// Arguments: the file's chunk, the results table, the options table. Returns the step function, which
// answers "" (more frames) or "done"; the results stay in the table it was given.
inline constexpr const char* kTestRunnerHead = R"lua(
local file, results, options = ...
local CS = CS

local function newBlock(name, parent)
  return {name = name, parent = parent, items = {}, beforeEach = {}, afterEach = {}, setup = {},
          teardown = {}}
end
local root = newBlock(nil, nil)
local current = root
local running  -- the test being run: its finally() functions

function describe(name, body)
  local block = newBlock(name, current)
  current.items[#current.items + 1] = {block = block}
  local outer = current
  current = block
  body()
  current = outer
end
context, insulate, expose = describe, describe, describe
function it(name, body)
  current.items[#current.items + 1] = {name = name, body = body}
end
spec, test = it, it
function pending(name)
  current.items[#current.items + 1] = {name = name, pending = true}
end
local function adder(list)
  return function(fn) table.insert(current[list], fn) end
end
before_each, after_each = adder("beforeEach"), adder("afterEach")
setup, teardown = adder("setup"), adder("teardown")
lazy_setup, strict_setup, lazy_teardown, strict_teardown = setup, setup, teardown, teardown
function finally(fn)
  if not running then error("finally() belongs inside a test", 2) end
  table.insert(running, fn)
end

-- luassert and what it needs come from the Lua path alone (the content's loader would log each miss);
-- later requires find the Lua path after the content.
local searchers = package.searchers
searchers[#searchers + 1] = options.luaPathSearcher
package.searchers = {searchers[1], options.luaPathSearcher}
local found, luassert = pcall(require, "luassert")
if found then
  assert = luassert
  spy, stub, mock, match = require("luassert.spy"), require("luassert.stub"), require("luassert.mock"),
    require("luassert.match")
else
  options.warn("luassert is not on the Lua path (" .. tostring(luassert):match("[^\n]*") ..
    "): assert.*, spy and stub are missing; install Debian's lua-luassert")
end
package.searchers = searchers

)lua";

// After await().
inline constexpr const char* kTestRunnerTail = R"lua(
-- Yields frames until pred() is true; the test's own limits end a wait that never ends.
function waitUntil(pred)
  while not pred() do coroutine.yield() end
end
function frames(n)
  for _ = 1, n do coroutine.yield() end
end

local function loadContent()
  if not options.content then return end
  local abm = CS.AssetBundleManager.Instance
  CS.AssetBundleManager.ManifestBundleName = options.packageName
  await(abm:Initialize())
  for _, name in ipairs({"uipackages.login.assetbundle", "mapa.assetbundle"}) do
    await(abm:LoadAssetBundleAsync(name))
    abm:AddAssetbundleAssetsCache(CS.AssetBundleUtility.ConvertAssetBundleMd5Name(name))
  end
end

-- The error with the test's own frames: the runner's below them are cut.
local function traced(e)
  options.errorObserver(e)  -- a debugger stops here, the failed test's frames below
  local text = debug.traceback(tostring(e), 2)
  local cut = text:find("\n%s*%[C%]: in function 'xpcall'")
  return cut and text:sub(1, cut - 1) or text
end

-- Runs fn inside the test's coroutine; the first failure is kept.
local function guarded(fn, state)
  local ok, e = xpcall(fn, traced)
  if not ok and not state.failure then state.failure = e end
  return ok
end

-- Everything one test runs, in its own coroutine: the before_each functions of its blocks, outermost
-- first, the body, its finally() functions, then the after_each functions innermost first, the last two
-- even when the body failed.
local function testBody(chain, body)
  local state = {}
  running = {}
  for i = 1, #chain do
    for _, fn in ipairs(chain[i].beforeEach) do
      if not state.failure then guarded(fn, state) end
    end
  end
  if not state.failure then guarded(body, state) end
  local finals = running
  running = nil
  for i = #finals, 1, -1 do guarded(finals[i], state) end
  for i = #chain, 1, -1 do
    for _, fn in ipairs(chain[i].afterEach) do guarded(fn, state) end
  end
  if state.failure then error(state.failure, 0) end
end

-- Runs fn as frames go by, within the limits; nil or the failure.
local function stepped(fn, ...)
  local co = coroutine.create(fn)
  local start, count = CS.Engine.Time.time, 0
  local args = table.pack(...)
  while true do
    local ok, e = coroutine.resume(co, table.unpack(args, 1, args.n))
    args = {n = 0}
    if not ok then return tostring(e), count end
    if coroutine.status(co) == "dead" then return nil, count end
    count = count + 1
    if count > options.maxFrames then return "took more than " .. options.maxFrames .. " frames", count end
    if CS.Engine.Time.time - start > options.maxSeconds then
      return "took more than " .. options.maxSeconds .. " s of game time", count
    end
    coroutine.yield()
  end
end

local function report(name, status, message, count)
  results[#results + 1] = {name = name, status = status, message = message or "", frames = count}
  if options.report then options.report(name, status, message or "", count) end
end

local function wanted(name)
  return options.filter == "" or string.find(name, options.filter, 1, true) ~= nil
end

-- Whether the block holds a test the filter lets through (its setup runs only then).
local function selected(block, prefix)
  for _, item in ipairs(block.items) do
    if item.block then
      if selected(item.block, prefix .. item.block.name .. " ") then return true end
    elseif wanted(prefix .. item.name) then
      return true
    end
  end
  return false
end

local function runBlock(block, chain, prefix, broken)
  chain[#chain + 1] = block
  if not broken then
    for _, fn in ipairs(block.setup) do
      local failure = stepped(function() local ok, e = xpcall(fn, traced) if not ok then error(e, 0) end end)
      if failure then broken = "setup failed: " .. failure break end
    end
  end
  for _, item in ipairs(block.items) do
    if item.block then
      if selected(item.block, prefix .. item.block.name .. " ") then
        runBlock(item.block, chain, prefix .. item.block.name .. " ", broken)
      end
    else
      local name = prefix .. item.name
      if wanted(name) then
        if item.pending then
          report(name, "pending", "", 0)
        elseif broken then
          report(name, "failed", broken, 0)
        else
          local failure, count = stepped(testBody, chain, item.body)
          report(name, failure and "failed" or "passed", failure, count)
        end
      end
    end
  end
  if not broken then
    for _, fn in ipairs(block.teardown) do
      local failure = stepped(function() local ok, e = xpcall(fn, traced) if not ok then error(e, 0) end end)
      if failure then report(prefix .. "(teardown)", "failed", failure, 0) end
    end
  end
  chain[#chain] = nil
end

local function run()
  loadContent()
  local ok, err = xpcall(file, traced)
  if not ok then
    report("(loading the file)", "failed", tostring(err), 0)
    return
  end
  runBlock(root, {}, "", nil)
end

local co = coroutine.create(run)
return function()
  local ok, err = coroutine.resume(co)
  if not ok then
    report("(test runner)", "failed", debug.traceback(co, tostring(err)), 0)
    return "done"
  end
  if coroutine.status(co) == "dead" then return "done" end
  return ""
end
)lua";

}  // namespace mrv::app
