-- Raises after a frame: mrv script must exit 1 and print the error with its traceback.
coroutine.yield()
local function inner() error("deliberate failure") end
inner()
