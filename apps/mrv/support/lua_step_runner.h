#pragma once
// Runs a Lua step function of mrv script, mrv test and mrv play as a frame task until it returns its
// outcome text.
#include <string>

#include "binding/binding.h"
#include "engine/frame/frame_task.h"
#include "host/host.h"

namespace mrv::app {

// Steps the host's world, calling `step` once a frame on a runner object kept across scene loads, until it
// returns a non-empty text or the world quits. A raised error comes back as "error" + its message; a runner
// destroyed by the script as "error" + "the <what>'s frame task was stopped …".
std::string RunLuaStep(Host& host, const binding::LuaRef& step, const std::string& runnerName,
                       const std::string& what);

// The same frame task, started and left to the caller's frame loop: `outcome` is set when it ends
// ("done", or "error" + the message and traceback).
engine::CoroutineRef StartLuaStep(const binding::LuaRef& step, const std::string& runnerName,
                                  std::string& outcome);

// A Lua file as a step function (mrv script's driver): each call resumes the file's chunk once, with
// await() defined, and answers "" (it yielded), "done" or "error" + message and traceback. False with the
// load error.
bool LoadScriptStep(lua_State* L, const std::string& source, const std::string& chunkName,
                    binding::LuaRef& step, std::string& error);

}  // namespace mrv::app
