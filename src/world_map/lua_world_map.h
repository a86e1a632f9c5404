#pragma once
// Lua exports of the world map: CS.MRV.* and CS.MapData.MapDataManager.
namespace binding {
class Registry;
}

namespace MRV {
void RegisterWorldMap(binding::Registry& r);
}
