#pragma once
// Lua exports of the updaters: CS.AssetbundleUpdater, CS.AssetbundleBackgroundUpdater, CS.BuildUtils,
// CS.LanguageManager, CS.UpdateErrorCode.
namespace binding {
class Registry;
}

void RegisterUpdate(binding::Registry& r);
