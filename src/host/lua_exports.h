#pragma once
// Everything the scripts reach under CS, gathered from each subsystem's registration file.

namespace binding {
class Registry;
}

namespace mrv {

// Adds every exported host type to r. The host's Lua environment (LuaManager) is given this function by
// whoever builds the host (boot, `mrv script`, tests), since the subsystems sit above the Lua host.
void RegisterAllExports(binding::Registry& r);

}  // namespace mrv
