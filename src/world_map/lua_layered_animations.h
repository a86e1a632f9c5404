#pragma once
// Lua exports of the two-layer clip player: CS.MRV.LayeredAnimations and the playback kit under CS.Kit.
namespace binding {
class Registry;
}

namespace MRV {
void RegisterLayeredAnimations(binding::Registry& r);
}
