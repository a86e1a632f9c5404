#pragma once
// What the updaters need of the rest of the host: the Lua statements and globals of the launcher, the bundle
// manager's resource maps and clean-up, the channel's facts, and the restart of the game. The updaters take
// a copy of the current one at creation. The host installs its own services at start (SetUpdateHost);
// tests install theirs or set an updater's copy directly.
#include <functional>
#include <string>

#include "assetbundles/delta_catalogue.h"
#include "assetbundles/res_map.h"
#include "engine/frame/frame_task.h"

namespace mrv {

struct UpdateHost {
    // Runs one Lua statement (errors are caught and logged by the runner).
    std::function<void(const std::string& statement)> doString;
    // True when the Lua global at a dotted path holds a value (is not nil).
    std::function<bool(const std::string& path)> isGlobalSet;
    // Calls the Lua global function `name` with one string when it exists.
    std::function<void(const std::string& name, const std::string& arg)> callGlobal;
    // The server's resource map (shared by both updaters) and the installed one.
    std::function<ResMap&()> hostResMap;
    std::function<ResMap&()> localResMap;
    // The server's catalogue of smaller forms (shared by both updaters); none: plain downloads only.
    std::function<DeltaCatalogue&()> hostDeltaCatalogue;
    // Unloads every bundle (a frame task).
    std::function<engine::Task()> cleanup;
    // Rebuilds the Lua environment, restarts the SDK bridge, clears the UI and reloads the first scene.
    std::function<void()> restart;
    // Starts the game module.
    std::function<void()> startGame;
    // The channel's facts and its application version.
    std::function<std::string()> packageName;
    std::function<std::string()> appVersion;
    std::function<std::string()> noticeVersion;
    std::function<void(const std::string&)> setAppVersion;
};

// The services new updaters take. Until a host installs its own, every call does nothing (the resource
// maps are empty ones of their own).
void SetUpdateHost(UpdateHost host);
UpdateHost CurrentUpdateHost();

}  // namespace mrv
