#pragma once
// Owner of the one Lua environment: builds it with the script loader and the native modules, runs the
// short statements through which the host talks to the scripts, ticks it each frame and rebuilds it when
// the game restarts.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/mono_singleton.h"
#include "engine/scene/object.h"

namespace binding {
class LuaEnv;
class Registry;
}  // namespace binding

class LuaUpdater;

class LuaManager : public MonoSingleton<LuaManager> {
  public:
    static constexpr const char* luaAssetbundleAssetName = "MapA";
    static constexpr const char* luaLauncherAssetName = "UIPackages/Login";
    static constexpr const char* luaConfigAssetbundleAssetName = "aulgifnoc";
    static constexpr const char* luaScriptsFolder = "LuaScripts";
    static constexpr const char* luaConfigScriptsFolder = "AssetsPackage/aulgifnoc";
    static constexpr const char* gameMainScriptName = "GameMain";
    static constexpr const char* gameUpdateFinishScriptName = "LauncherMain";
    static constexpr const char* hotfixMainScriptName = "Lua.HotfixMain";

    // What every environment exports under CS. The export list sits above the Lua host, so whoever builds
    // the host hands it down before the first Instance(); later environments use the list current then.
    using ExportList = std::function<void(binding::Registry&)>;
    static void SetExports(ExportList exports);

    LuaManager();
    ~LuaManager() override;

    std::shared_ptr<binding::LuaEnv> luaEnv;
    engine::Ref<LuaUpdater> luaUpdater;
    bool isStarted = false;

    bool HasGameStart() const { return hasGameStart_; }
    const std::string& AssetbundleName() const { return assetbundleName_; }

    const std::shared_ptr<binding::LuaEnv>& GetLuaEnv() const { return luaEnv; }
    void SafeDoString(const std::string& scriptContent);
    void LoadScript(const std::string& scriptName);
    void ReloadScript(const std::string& scriptName);
    void StartGame();
    void StartHotfix(bool restart = false);
    void StopHotfix();
    void Restart(bool restart);
    void OnInit();

    // The script loader: module name -> chunk bytes from the asset cache. Rewrites `filepath` to its
    // slash form ending in ".lua".
    static std::optional<std::string> CustomLoader(std::string& filepath);

    // Environments replaced by Restart that still wait for host objects to release their callbacks.
    size_t RetiredEnvCount() const { return retired_.size(); }

    void Update() override;
    void OnApplicationPause(bool paused) override;
    // Closes every environment: objects the scripts hold (this manager among them) are released.
    void OnDestroy() override;

  protected:
    void Init() override;

    bool hasGameStart_ = false;
    std::string assetbundleName_;

  private:
    void InitLuaEnv();
    void Retire(std::shared_ptr<binding::LuaEnv> env);
    void DisposeReleased();
    void CloseAll();

    std::shared_ptr<binding::Registry> registry_;
    std::vector<std::shared_ptr<binding::LuaEnv>> retired_;
};

namespace mrv {

// Package folder and package path of a (rewritten) script name: "a/b.lua" -> "MapA/a/b.lua.bytes".
std::string ScriptPackageFolder(const std::string& rewrittenName);
// Module name -> its slash form ending in ".lua" ("a.b" -> "a/b.lua", "x.lua" -> "x.lua").
std::string RewriteModuleName(const std::string& moduleName);
std::string ScriptPackagePath(const std::string& moduleName);

}  // namespace mrv
