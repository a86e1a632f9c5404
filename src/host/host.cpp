#include "host/host.h"

#include <filesystem>

#include "assetbundles/asset_bundle_manager.h"
#include "core/logger.h"
#include "engine/app/application.h"
#include "engine/base/debug.h"
#include "engine/scene/game_object.h"
#include "host/lua_exports.h"
#include "host/update_host_default.h"
#include "lua/lua_manager.h"

namespace mrv {

Host::Host(HostOptions options) : options_(std::move(options)) {
    std::error_code ec;
    std::filesystem::create_directories(options_.dataDir, ec);
    // Folders first: the world reads the preferences from the data folder when it is made.
    engine::Application::SetStreamingAssetsPath(options_.packageDir);
    engine::Application::SetPersistentDataPath(options_.dataDir);
    engine::Application::SetDataPath(options_.packageDir);
    engine::WorldOptions wo;
    wo.virtualClock = options_.virtualClock;
    wo.frameDelta = options_.frameDelta;
    world_ = std::make_unique<engine::World>(wo);
    // Every Lua environment of this host exports all of the system under CS.
    LuaManager::SetExports(&RegisterAllExports);
    // New updaters reach Lua, the bundles and the channel through the host.
    SetUpdateHost(MakeDefaultUpdateHost());
    AssetBundleManager::reportUnknownAssetPaths = options_.developmentRun;
}

Host::~Host() {
    world_.reset();
    AssetBundleManager::reportUnknownAssetPaths = false;
}

void Host::Start() {
    auto builder = options_.sceneBuilder ? options_.sceneBuilder : &Host::BuildLaunchScene;
    world_->RegisterScene(0, "Launch", builder);
    world_->LoadSceneNow(0);
}

void Host::Run(int frames, double targetFps, bool uncapped) {
    world_->Run(frames, targetFps, uncapped);
}

bool Host::RunUntil(const std::function<bool()>& done, int maxFrames) {
    return world_->RunUntil(done, maxFrames);
}

}  // namespace mrv
