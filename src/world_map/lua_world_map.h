#pragma once
// Lua exports of the world map: CS.MRV.* and CS.MapData.MapDataManager.
namespace binding {
class Registry;
}

namespace mrv {
void RegisterWorldMap(binding::Registry& r);
}
