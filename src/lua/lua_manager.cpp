#include "lua/lua_manager.h"

#include <exception>

#include "assetbundles/asset_bundle_utility.h"
#include "binding/binding.h"
#include "binding/lua_string.h"
#include "core/build_settings.h"
#include "core/logger.h"
#include "engine/base/debug.h"
#include "engine/frame/frame_trace.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "lua/lua_updater.h"
#include "luamods/luamods.h"

namespace {

LuaManager::ExportList& CurrentExports() {
    static LuaManager::ExportList exports;
    return exports;
}

}  // namespace

void LuaManager::SetExports(ExportList exports) {
    CurrentExports() = std::move(exports);
}

LuaManager::LuaManager() = default;

LuaManager::~LuaManager() {
    CloseAll();
}

void LuaManager::OnDestroy() {
    auto keep = shared_from_this();  // the states may hold the last references to this manager
    MonoSingleton<LuaManager>::OnDestroy();
    CloseAll();
}

// Nothing may call into a state after its manager is gone: references left in host objects go inert.
void LuaManager::CloseAll() {
    auto retired = std::move(retired_);
    retired_.clear();
    auto env = std::move(luaEnv);
    luaEnv = nullptr;
    for (auto& e : retired) e->Dispose();
    if (env) env->Dispose();
}

void LuaManager::Init() {
    MonoSingleton<LuaManager>::Init();
    assetbundleName_ = AssetBundleUtility::AssetBundlePathToAssetBundleName(
                           AssetBundleUtility::PackagePathToAssetsPath(luaAssetbundleAssetName))
                           .value_or("");
    InitLuaEnv();
}

void LuaManager::InitLuaEnv() {
    if (!registry_) {
        registry_ = std::make_shared<binding::Registry>();
        // A faulty export list is logged; the types registered before the fault stay usable.
        try {
            if (const ExportList& exports = CurrentExports()) exports(*registry_);
        } catch (const std::exception& e) {
            Logger::LogError("LuaManager exports failed : {0}", e.what());
        }
    }
    // The environment's holder keeps the registry alive: the state refers to its classes until it closes.
    auto registry = registry_;
    std::shared_ptr<binding::LuaEnv> env(new binding::LuaEnv(), [registry](binding::LuaEnv* e) { delete e; });
    env->Install(*registry_);
    if (luaEnv) Retire(std::move(luaEnv));
    luaEnv = std::move(env);
    isStarted = false;
    engine::Debug::Log("InitLuaEnv not null!!!");
    luaEnv->AddLoader([](std::string& filepath) { return CustomLoader(filepath); });
    luamods::AddBuiltins(*luaEnv);
    // Scripts come with downloaded content: running commands and loading native code stay withheld
    // unless the build asks for them.
    if (mrv::BuildSettings::GetBool("lua_system_access", false)) luaEnv->EnableSystemAccess();
}

// A dropped environment stays open while anything outside it (a LuaUpdater or the SDK bridge holding its
// callbacks, a LuaScript holding its table) still refers to it; DisposeReleased closes it once the last such
// reference is gone, so those callbacks keep working until their owners rebind.
void LuaManager::Retire(std::shared_ptr<binding::LuaEnv> env) {
    // What the old scripts scheduled must not run beside the new ones: their frame tasks end at their next
    // step, their delayed calls are cancelled and let go of the functions.
    env->State()->retired = true;
    if (engine::World* world = engine::World::current()) {
        for (auto& e : world->invokes()) {
            auto* cb = e.fn.target<binding::LuaCallback<void()>>();
            if (cb && cb->fn.Env() == env->State()) {
                e.cancelled = true;
                e.fn = nullptr;
            }
        }
    }
    if (!env->IsDisposed()) lua_gc(env->L(), LUA_GCCOLLECT, 0);  // garbage holding references lets go now
    retired_.push_back(std::move(env));
    DisposeReleased();
}

void LuaManager::DisposeReleased() {
    std::erase_if(retired_, [](const std::shared_ptr<binding::LuaEnv>& env) {
        if (env->IsDisposed()) return true;
        if (env.use_count() > 1 || env->State().use_count() > 1) return false;
        env->Dispose();
        return true;
    });
}

void LuaManager::SafeDoString(const std::string& scriptContent) {
    if (!luaEnv) return;
    try {
        luaEnv->DoString(scriptContent, "chunk");
    } catch (const std::exception& e) {
        Logger::LogError("SafeDoString Error : {0}{1}", scriptContent, e.what());
    } catch (...) {
        Logger::LogError("SafeDoString Error : {0}{1}", scriptContent, "unknown exception");
    }
}

void LuaManager::LoadScript(const std::string& scriptName) {
    SafeDoString(engine::Format("require('{0}')", binding::EscapeLuaString(scriptName)));
}

void LuaManager::ReloadScript(const std::string& scriptName) {
    SafeDoString(engine::Format("package.loaded['{0}'] = nil", binding::EscapeLuaString(scriptName)));
    LoadScript(scriptName);
}

void LuaManager::StartGame() {
    if (!luaEnv) {
        engine::Debug::Log("LuaEnv is NULL");
        return;
    }
    LoadScript(gameMainScriptName);
    SafeDoString("GameMain.Start()");
    hasGameStart_ = true;
}

void LuaManager::StartHotfix(bool restart) {
    if (!luaEnv) return;
    if (restart) {
        StopHotfix();
        ReloadScript(hotfixMainScriptName);
    } else {
        LoadScript(hotfixMainScriptName);
    }
    SafeDoString("HotfixMain.Start()");
}

void LuaManager::StopHotfix() {
    SafeDoString("HotfixMain.Stop()");
}

void LuaManager::Restart(bool restart) {
    if (!luaEnv) {
        engine::Debug::Log("LuaEnv is NULL");
        return;
    }
    if (!restart) return;
    Dispose();
    InitLuaEnv();
}

void LuaManager::OnInit() {
    if (!luaEnv) return;
    auto go = gameObject();
    if (!go) return;
    engine::Ref<LuaUpdater> updater = go->GetComponent<LuaUpdater>();
    if (!updater) updater = go->AddComponent<LuaUpdater>();
    luaUpdater = updater;
    if (luaUpdater) luaUpdater->Restart(luaEnv.get());
}

void LuaManager::Update() {
    if (luaEnv) {
        engine::World* world = engine::World::current();
        engine::TraceSpan gc(world ? world->tracer() : nullptr, "Lua GC step", "lua");
        luaEnv->Tick();
    }
    if (!retired_.empty()) DisposeReleased();
}

void LuaManager::OnApplicationPause(bool paused) {
    if (!luaEnv || !isStarted) return;
    SafeDoString(paused ? "LauncherMain.OnApplicationPause()" : "LauncherMain.OnApplicationFocus()");
}
