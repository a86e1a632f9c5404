#pragma once

namespace binding {
class Registry;
}

// The Lua host's own types: LuaManager, LuaScript, Injection, LuaScriptParms, ParmInfo, LuaUpdater.
void RegisterLua(binding::Registry& r);
