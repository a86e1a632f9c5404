#pragma once
namespace binding {
class Registry;
}

namespace mrv {
// CS.Engine.*: the engine types the scripts use (objects, components, transforms, values with operators,
// time, application, log, preferences, scenes, assets and the built-in UI).
void RegisterEngine(binding::Registry& r);
}  // namespace mrv
