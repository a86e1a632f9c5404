#pragma once
// Lua exports of the asset bundle subsystem: names and catalogues, the manager, loaders and requesters.
namespace binding {
class Registry;
}

void RegisterAssetbundles(binding::Registry& r);
