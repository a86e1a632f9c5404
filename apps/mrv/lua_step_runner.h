#pragma once
// Runs a Lua step function of mrv script and mrv test as a frame task until it returns its outcome text.
#include <string>

#include "binding/binding.h"
#include "host/host.h"

namespace mrv::app {

// Steps the host's world, calling `step` once a frame on a runner object kept across scene loads, until it
// returns a non-empty text or the world quits. A raised error comes back as "error" + its message; a runner
// destroyed by the script as "error" + "the <what>'s frame task was stopped …".
std::string RunLuaStep(Host& host, const binding::LuaRef& step, const std::string& runnerName,
                       const std::string& what);

}  // namespace mrv::app
