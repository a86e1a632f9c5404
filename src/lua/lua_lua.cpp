/*
 * Publishes the Lua host's classes to the scripts by describing each one to the binding registry
 * under the name scripts use. Members that the binding can take as they are get bound by pointer;
 * lambdas adapt the others, for example to turn an engine reference into a shared pointer or to
 * fix an argument. The strings are the scripts' interface, so renaming one breaks scripts although
 * the C++ still compiles. Control then passes to RegisterLuaHelper, which adds the helper classes
 * to the same registry.
 */
#include "lua/lua_lua.h"

#include "binding/binding.h"
#include "lua/lua_lua_helper.h"
#include "lua/lua_manager.h"
#include "lua/lua_script.h"
#include "lua/lua_script_parms.h"
#include "lua/lua_updater.h"

namespace {

// Gives the binding a shared pointer for an engine reference. A reference that tests false becomes
// null instead of having shared() called on it.
std::shared_ptr<engine::GameObject> Shared(const engine::Ref<engine::GameObject>& go) {
    return go ? go.shared() : nullptr;
}

}  // namespace

void RegisterLua(binding::Registry& r) {
    using binding::LuaEnv;
    // No constructor is registered here: scripts reach an environment through luaEnv or GetLuaEnv
    // of LuaManager, or through a LuaScript's luaEnv.
    r.Class<LuaEnv>("LuaEnv")
        .Summary("The Lua environment of the host (the one LuaManager owns, or one it replaced).")
        .Method("Tick", &LuaEnv::Tick)
        .Property("IsDisposed", [](const LuaEnv& e) { return e.IsDisposed(); });

    // Instance is a static property, so merely reading it calls LuaManager::Instance(). luaEnv and
    // luaUpdater are read from the manager at each access; a script that stores the environment in
    // a variable keeps the one it read, even after the manager's field changes. StartHotfix is
    // registered twice so that a call without an argument means restart = false.
    r.Class<LuaManager>("LuaManager")
        .Summary("Owner of the Lua environment; the host's way into the scripts.")
        .Base<engine::Behaviour>()
        .StaticProperty("Instance", [] { return LuaManager::Instance().shared(); })
        .Method("Startup", [](LuaManager& m) { m.Startup(); })
        .Constant("luaAssetbundleAssetName", std::string(LuaManager::luaAssetbundleAssetName))
        .Constant("luaLauncherAssetName", std::string(LuaManager::luaLauncherAssetName))
        .Constant("luaConfigAssetbundleAssetName", std::string(LuaManager::luaConfigAssetbundleAssetName))
        .Constant("luaScriptsFolder", std::string(LuaManager::luaScriptsFolder))
        .Constant("luaConfigScriptsFolder", std::string(LuaManager::luaConfigScriptsFolder))
        .Constant("gameMainScriptName", std::string(LuaManager::gameMainScriptName))
        .Constant("gameUpdateFinishScriptName", std::string(LuaManager::gameUpdateFinishScriptName))
        .Constant("hotfixMainScriptName", std::string(LuaManager::hotfixMainScriptName))
        .Field("isStarted", &LuaManager::isStarted)
        .Property("HasGameStart", [](const LuaManager& m) { return m.HasGameStart(); })
        .Property("AssetbundleName", [](const LuaManager& m) { return m.AssetbundleName(); })
        .Property("luaEnv", [](const LuaManager& m) { return m.luaEnv; })
        .Property("luaUpdater",
                  [](const LuaManager& m) { return m.luaUpdater ? m.luaUpdater.shared() : nullptr; })
        .Method("GetLuaEnv", [](const LuaManager& m) { return m.GetLuaEnv(); })
        .Method("SafeDoString", &LuaManager::SafeDoString)
        .Method("LoadScript", &LuaManager::LoadScript)
        .Method("ReloadScript", &LuaManager::ReloadScript)
        .Method("StartGame", &LuaManager::StartGame)
        .Method("StartHotfix", [](LuaManager& m) { m.StartHotfix(false); })
        .Method("StartHotfix", [](LuaManager& m, bool restart) { m.StartHotfix(restart); })
        .Method("StopHotfix", &LuaManager::StopHotfix)
        .Method("Restart", &LuaManager::Restart)
        .Method("OnInit", &LuaManager::OnInit)
        .Static("CustomLoader", [](binding::Ref<std::string> filepath) -> std::optional<binding::Bytes> {
            // The loader receives the caller's string itself, so it can rewrite the name in place
            // and the script can see the result.
            auto text = LuaManager::CustomLoader(*filepath);
            // Absence has to stay distinct from an empty script: no text gives nullopt, while an
            // empty text gives zero bytes.
            if (!text) return std::nullopt;
            return binding::Bytes(text->begin(), text->end());
        });

    // The three callbacks are plain writable fields with room for one function each, so an
    // assignment replaces the earlier function.
    r.Class<LuaUpdater>("LuaUpdater")
        .Summary("Calls the scripts' global Update(dt, unscaledDt), LateUpdate() and FixedUpdate(dt).")
        .Base<engine::Behaviour>()
        .Constructor<>()
        .Field("luaUpdate", &LuaUpdater::luaUpdate)
        .Field("luaLateUpdate", &LuaUpdater::luaLateUpdate)
        .Field("luaFixedUpdate", &LuaUpdater::luaFixedUpdate)
        .Method("Restart", &LuaUpdater::Restart)
        .Method("OnInit", &LuaUpdater::OnInit)
        .Method("OnDispose", &LuaUpdater::OnDispose);

    // The value goes through a getter and setter pair because the field holds an engine reference,
    // while the binding exchanges object pointers.
    r.Class<Injection>("Injection")
        .Summary("A scene object stored under a name in a LuaScript's environment.")
        .Constructor<>()
        .Field("name", &Injection::name)
        .Property(
            "value", [](const Injection& i) { return Shared(i.value); },
            [](Injection& i, engine::GameObject* go) {
                // The raw pointer is only used to obtain the object's own reference, which is what
                // gets stored. A null pointer stores an empty reference, and the getter then
                // returns null.
                i.value = go ? go->SelfRef<engine::GameObject>() : engine::Ref<engine::GameObject>();
            });

    // Table and luaEnv have getters only, so scripts can read but not replace them, whereas the
    // lifecycle callbacks are writable fields.
    r.Class<LuaScript>("LuaScript")
        .Summary("A scene object's own Lua script with the component's lifecycle calls.")
        .Base<engine::Behaviour>()
        .Constructor<>()
        .Method("Awake", &LuaScript::Awake)
        .Method("Init", &LuaScript::Init)
        .Field("LuaPath", &LuaScript::LuaPath)
        .Field("root", &LuaScript::root)
        .Field("injections", &LuaScript::injections)
        .Property("Table", &LuaScript::Table)
        .Property("luaEnv", [](const LuaScript& s) { return s.luaEnv; })
        .Field("luaOnEnable", &LuaScript::luaOnEnable)
        .Field("luaAwake", &LuaScript::luaAwake)
        .Field("luaStart", &LuaScript::luaStart)
        .Field("luaUpdate", &LuaScript::luaUpdate)
        .Field("luaLateUpdate", &LuaScript::luaLateUpdate)
        .Field("luaFixUpdate", &LuaScript::luaFixUpdate)
        .Field("luaOnDisable", &LuaScript::luaOnDisable)
        .Field("luaOnDestroy", &LuaScript::luaOnDestroy);

    r.Class<ParmInfo>("ParmInfo")
        .Constructor<>()
        .Field("name", &ParmInfo::name)
        .Field("value", &ParmInfo::value);

    r.Class<LuaScriptParms>("LuaScriptParms")
        .Summary("Named text parameters of a scene object with typed getters.")
        .Base<engine::Behaviour>()
        .Constructor<>()
        .Method("getNumberParm", &LuaScriptParms::getNumberParm)
        .Method("getBoolParm", &LuaScriptParms::getBoolParm)
        .Method("getStringParm", &LuaScriptParms::getStringParm)
        .Field("parms", &LuaScriptParms::parms);

    // Anyone calling RegisterLua gets LuaHelper, UIEventListener and EngineObjectExtension from
    // this call too.
    RegisterLuaHelper(r);
}
