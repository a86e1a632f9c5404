#pragma once
namespace binding {
class Registry;
}

// LuaHelper (with its reflection-made containers and callbacks), UIEventListener, EngineObjectExtension.
void RegisterLuaHelper(binding::Registry& r);
