#pragma once
// Checks of the content build that need more than one file's conversion: script syntax, JSON text assets,
// names the catalogues cannot hold, the bundles the boot loads whole, and dependency cycles.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "assetbundles/pack/pack_plan.h"

namespace mrv::pack {

// "name holds ..." when the package path cannot stand in the '|'-, ','- and line-separated catalogues;
// empty when it can.
std::string UnsafeNameReason(const std::string& packagePath);

// Compiles a Lua source (or checks a precompiled chunk) without running it. On failure `error` is
// "PATH:LINE: message".
bool CheckLuaSource(const std::string& packagePath, const std::vector<uint8_t>& bytes, std::string& error);

// Parses a JSON text asset. On failure `error` is "PATH:LINE: message".
bool CheckJsonSource(const std::string& packagePath, const std::vector<uint8_t>& bytes, std::string& error);

// Every component "type" of a prefab source must be one `isComponentType` knows. On failure `error` names
// the file and the JSON place ("prefab.children[0].components[1].type").
bool CheckPrefabComponentTypes(const std::string& packagePath, const std::vector<uint8_t>& bytes,
                               const std::function<bool(const std::string&)>& isComponentType,
                               std::string& error);

// The launcher and game scripts must sit where the boot finds them: every script under "MapA/" in the
// bundle "mapa.assetbundle", every script under "UIPackages/Login/" in "uipackages.login.assetbundle", and
// the launcher at "UIPackages/Login/Launcher/LauncherMain.lua.bytes".
bool CheckBootBundles(const PackPlan& plan, std::string& error);

// Refuses a cycle of bundle dependencies ("a -> b -> a"): a bundle cannot finish loading before itself.
bool CheckDependencyCycles(const PackPlan& plan, std::string& error);

}  // namespace mrv::pack
