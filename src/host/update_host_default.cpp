// The updaters' default services: the Lua launcher through LuaManager, the resource maps and clean-up of the
// asset bundle manager, the channel's facts, and the restart (Lua, SDK bridge, UI toolkit, first scene).
#include "host/update_host_default.h"

#include "assetbundles/asset_bundle_manager.h"
#include "binding/convert.h"
#include "binding/lua_env.h"
#include "binding/lua_error.h"
#include "binding/lua_ref.h"
#include "core/logger.h"
#include "engine/scene/scene_manager.h"
#include "kit/ui_toolkit/toolkit_reset.h"
#include "lua/lua_manager.h"
#include "platform/channel_manager.h"
#include "platform/sdk_manager.h"

namespace mrv {

// Each lambda captures nothing and fetches its singleton when called, so building the table
// touches none of those services. The host can therefore install it in its constructor, before the
// boot task has started them.
UpdateHost MakeDefaultUpdateHost() {
    UpdateHost h;
    h.doString = [](const std::string& s) { LuaManager::Instance()->SafeDoString(s); };
    h.isGlobalSet = [](const std::string& path) {
        auto lm = LuaManager::Instance();
        const auto& env = lm ? lm->GetLuaEnv() : nullptr;
        return env && !env->IsDisposed() && env->Global().GetPath(path).Valid();
    };
    h.callGlobal = [](const std::string& name, const std::string& arg) {
        auto lm = LuaManager::Instance();
        const auto& env = lm ? lm->GetLuaEnv() : nullptr;
        if (!env || env->IsDisposed()) return;
        binding::LuaRef fn = env->Global().GetPath(name);
        // A missing name or a value that is not a function is passed over in silence, so a script
        // need not define every callback.
        if (!fn.Valid() || fn.Type() != LUA_TFUNCTION) return;
        // An exception from the script ends here as a logged error and does not reach the updater
        // that made the call.
        try {
            fn.Call(arg);
        } catch (const std::exception& e) {
            Logger::LogError("{0} got exception {1}", name, std::string(e.what()));
        }
    };
    // The written return type matters here and in the two lambdas below: without it the lambda
    // would return a copy instead of the manager's own object.
    h.hostResMap = []() -> ResMap& { return AssetBundleManager::Instance()->host_res_map; };
    h.localResMap = []() -> ResMap& { return AssetBundleManager::Instance()->local_res_map; };
    h.hostDeltaCatalogue = []() -> DeltaCatalogue& {
        return AssetBundleManager::Instance()->host_delta_catalogue;
    };
    h.cleanup = [] { return AssetBundleManager::Instance()->Cleanup(); };
    h.startGame = [] { LuaManager::Instance()->StartGame(); };
    h.restart = [] {
        LuaManager::Instance()->Restart(true);
        platform::SDKManager::Instance()->Restart();
        kit::ui::ResetToolkit();
        // Loaded last, because the new scene's boot component runs the boot sequence again on the
        // singletons restarted above.
        engine::SceneManager::LoadSceneAsync(0);
    };
    using platform::ChannelManager;
    h.packageName = [] { return ChannelManager::instance()->packageName(); };
    h.appVersion = [] { return ChannelManager::instance()->appVersion; };
    h.noticeVersion = [] { return ChannelManager::instance()->noticeVersion; };
    // Changes the running channel's value only; the version file that the boot step reads is not
    // written here.
    h.setAppVersion = [](const std::string& v) { ChannelManager::instance()->appVersion = v; };
    return h;
}

}  // namespace mrv
