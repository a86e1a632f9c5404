/*
 * Compiles Lua script text into a step function and drives such functions once a frame.
 * LoadScriptStep wraps the script in a coroutine, StartLuaStep ties a step to a task on its own
 * game object, and RunLuaStep advances the world around that task. They share one protocol: an
 * empty text means still running, and the first non-empty text is the outcome and ends the task.
 */
#include "apps/mrv/support/lua_step_runner.h"

#include <exception>

#include "apps/mrv/support/await_lua.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/game_object.h"

namespace mrv::app {

namespace {

// Defines await() and turns the file's chunk into a step function.
constexpr const char* kDriverHead = R"lua(
local main = ...
local CS = CS

)lua";

// After await().
constexpr const char* kDriverTail = R"lua(

local co = coroutine.create(main)
return function()
  local ok, err = coroutine.resume(co)
  if not ok then return "error" .. debug.traceback(co, tostring(err)) end
  if coroutine.status(co) == "dead" then return "done" end
  return ""
end
)lua";

}  // namespace

bool LoadScriptStep(lua_State* L, const std::string& source, const std::string& chunkName,
                    binding::LuaRef& step, std::string& error) {
    // The script is compiled apart from the driver, so its syntax errors carry chunkName. Mode "t"
    // accepts source text and refuses precompiled chunks.
    if (luaL_loadbufferx(L, source.data(), source.size(), chunkName.c_str(), "t") != LUA_OK) {
        error = lua_tostring(L, -1);
        lua_pop(L, 1);
        return false;
    }
    binding::LuaRef chunk = binding::LuaRef::FromStack(L, -1);
    lua_pop(L, 1);
    const std::string driver = std::string(kDriverHead) + kAwaitLua + kDriverTail;
    if (luaL_loadbufferx(L, driver.data(), driver.size(), "=mrv script", "t") != LUA_OK) {
        error = lua_tostring(L, -1);
        lua_pop(L, 1);
        return false;
    }
    // The chunk becomes the driver's `...`, so this call only creates the coroutine; the script's
    // first line runs at the first step.
    chunk.Push(L);
    if (lua_pcall(L, 1, 1, 0) != LUA_OK) {
        error = lua_tostring(L, -1);
        lua_pop(L, 1);
        return false;
    }
    step = binding::LuaRef::FromStack(L, -1);
    lua_pop(L, 1);
    return true;
}

engine::CoroutineRef StartLuaStep(const binding::LuaRef& step, const std::string& runnerName,
                                  std::string& outcome) {
    auto runner = engine::GameObject::Create(runnerName);
    engine::Object::DontDestroyOnLoad(runner);  // the script may load scenes
    auto behaviour = runner->AddComponent<engine::Behaviour>();
    // `outcome` is captured by reference, so the caller's string must outlive the task.
    return behaviour->StartCoroutine(engine::Task::FromStep([step, &outcome] {
        try {
            outcome = step.Call<std::string>();
        } catch (const std::exception& e) {
            outcome = std::string("error") + e.what();
        }
        return !outcome.empty();
    }));
}

std::string RunLuaStep(Host& host, const binding::LuaRef& step, const std::string& runnerName,
                       const std::string& what) {
    std::string outcome;
    engine::CoroutineRef task = StartLuaStep(step, runnerName, outcome);
    // The text is tested before the task, so a step that has just ended is not taken for a stopped
    // one. A quit leaves the text empty.
    while (outcome.empty() && !host.world().quitRequested()) {
        if (!task || task->isDone()) {
            outcome = "errorthe " + what + "'s frame task was stopped (its object was destroyed)";
            break;
        }
        host.world().Step();
    }
    return outcome;
}

}  // namespace mrv::app
