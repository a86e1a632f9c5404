/*
 * Builds one engine world from the options, loads its first scene and steps its frames, with an
 * optional debugger and profiler served at the end of each frame. The constructor sets paths,
 * world, Lua exports, updater services and tools in that order; Start then loads scene 0, and Run
 * or RunUntil hand the frame loop to the world. AttachScriptTools looks up the current Lua
 * environment anew on each call, so the tools follow it when a restart replaces it.
 */
#include "host/host.h"

#include <filesystem>
#include <lua.hpp>

#include "assetbundles/asset_bundle_manager.h"
#include "binding/lua_env.h"
#include "core/logger.h"
#include "devtools/debugger.h"
#include "devtools/profiler.h"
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
    // The flag is static and outlives this host, so the destructor sets it back to false.
    AssetBundleManager::reportUnknownAssetPaths = options_.developmentRun;
    if (options_.debugPort >= 0) {
        devtools::DebugOptions d;
        d.host = options_.debugHost;
        d.port = options_.debugPort;
        d.sourceRoots = options_.debugSourceRoots;
        debugger_ = std::make_unique<devtools::Debugger>(d);
        // When listening fails the debugger is dropped, so debugPort() gives -1 and the later
        // checks of debugger_ skip it; the reason stays in debugError_.
        if (!debugger_->Listen(debugError_)) {
            debugger_.reset();
        } else {
            debugger_->OnResume([this](double seconds) { world_->SkipRealTime(seconds); });
            world_->AddFrameHook(engine::FramePhase::EndOfFrame, [this] {
                AttachScriptTools();
                if (debugger_) debugger_->Poll();
            });
        }
    }
    if (!options_.profilePath.empty()) {
        profiler_ = std::make_unique<devtools::Profiler>(options_.profilePath);
        profileOk_ = profiler_->ok();
        // The world gets a bare pointer while profiler_ keeps ownership; StopScriptTools clears it
        // before the world and the profiler go.
        world_->SetTracer(profiler_.get());
        world_->AddFrameHook(engine::FramePhase::EndOfFrame, [this] { AttachScriptTools(); });
    }
}

Host::~Host() {
    StopScriptTools();
    world_.reset();
    AssetBundleManager::reportUnknownAssetPaths = false;
    // Environments retired by a restart may still call the sampling hook while the world closes them.
    if (profiler_) profileOk_ = profiler_->Finish() && profileOk_;
}

void Host::AttachScriptTools() {
    // Recorded before the environment is looked up, so frames without live Lua still count.
    // Seconds become milliseconds: 0.016 gives 16.
    if (profiler_) profiler_->Counter("frame ms", world_->time().unscaledDeltaTime * 1000.0);
    auto manager = LuaManager::mInstance;
    auto env = manager ? manager->GetLuaEnv() : nullptr;
    if (!env || env->IsDisposed()) return;
    lua_State* L = env->L();
    if (debugger_) {
        debugger_->Attach(L);
        if (options_.debugWait && !debugWaited_) {
            // Set before the wait, so a host waits for an editor once, even if a restart brings a
            // new environment.
            debugWaited_ = true;
            debugger_->WaitForClient();
        }
    }
    if (!profiler_) return;
    profiler_->SampleLua(L);
    // LUA_GCCOUNT gives whole kilobytes and LUA_GCCOUNTB the bytes left over: 2048 and 512 make
    // 2048.5.
    profiler_->Counter("Lua heap KB", lua_gc(L, LUA_GCCOUNT) + lua_gc(L, LUA_GCCOUNTB) / 1024.0);
}

int Host::debugPort() const {
    return debugger_ ? debugger_->port() : -1;
}

// Must run while world_ still exists, as the tracer is cleared through it.
void Host::StopScriptTools() {
    auto manager = LuaManager::mInstance;
    auto env = manager ? manager->GetLuaEnv() : nullptr;
    if (debugger_ && env && !env->IsDisposed()) debugger_->Detach(env->L());
    if (!profiler_) return;
    world_->SetTracer(nullptr);
    // The last sampled state is the current environment's, alive until the world goes.
    if (env && !env->IsDisposed()) profiler_->StopSampling(env->L());
}

bool Host::profileOk() const {
    return profileOk_;
}

void Host::Start() {
    auto builder = options_.sceneBuilder ? options_.sceneBuilder : &Host::BuildLaunchScene;
    // The updaters' restart loads index 0 again, so the builder chosen here must stay registered
    // under that index.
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
