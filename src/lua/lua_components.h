#pragma once
// The Lua host's components as prefab types, so that template objects carry their scripts and parameters.

namespace engine {
class ComponentRegistry;
}

namespace mrv {

// Registers "LuaScript" (fields LuaPath, root, injections: a list of [name, {"object": node}] pairs),
// "LuaScriptParms" (parms: a list of [name, value] pairs) and "LuaUpdater". Malformed entries are skipped.
void RegisterLuaComponents(engine::ComponentRegistry& registry);

}  // namespace mrv
