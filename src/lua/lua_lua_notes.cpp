// The reference's sentences, parameter names and examples for the Lua host types.
#include "lua/lua_lua_notes.h"

#include "binding/binding.h"
#include "lua/lua_helper.h"
#include "lua/lua_manager.h"
#include "lua/lua_script.h"
#include "lua/lua_script_parms.h"
#include "lua/lua_updater.h"
#include "lua/ui_event_listener.h"

// Attaches documentation to the classes by naming the same C++ type and script name as their
// registration. It changes no behaviour. Member names are repeated here as strings, so renaming a
// registered member means changing its note as well. P lists the parameter names in call order,
// and the text after it, where present, describes the result.
void NoteLua(binding::Registry& r) {
    using P = std::vector<std::string>;
    // The class summary comes from RegisterLua, so only the members are described here. IsDisposed
    // is a property there, which means scripts read it without parentheses.
    r.Class<binding::LuaEnv>("LuaEnv")
        .Note("Tick", "One incremental garbage-collection step (the manager runs one every frame).")
        .Note("IsDisposed", "Whether the environment has been closed.");

    // The quoted values of the constants are typed out by hand and not taken from LuaManager, so
    // changing a constant means changing its sentence too. The single StartHotfix note serves both
    // overloads; the form without restart passes false. The example's last assertion holds only
    // while StartGame has not yet run, so it depends on the state of the environment in which it
    // is executed.
    r.Class<LuaManager>("LuaManager")
        .Note("Instance", "The manager under \"Boot\", created (with a fresh environment) on first use.")
        .Note("Startup", "Does nothing: reading Instance has already created the manager.")
        .Note("luaAssetbundleAssetName", "\"MapA\": the package folder of the game scripts.")
        .Note("luaLauncherAssetName", "\"UIPackages/Login\": the package folder of the Launcher scripts.")
        .Note("luaConfigAssetbundleAssetName", "\"aulgifnoc\": the package folder of scripts ending \"DB\".")
        .Note("luaScriptsFolder", "\"LuaScripts\".")
        .Note("luaConfigScriptsFolder", "\"AssetsPackage/aulgifnoc\".")
        .Note("gameMainScriptName", "\"GameMain\": the module StartGame requires.")
        .Note("gameUpdateFinishScriptName", "\"LauncherMain\".")
        .Note("hotfixMainScriptName", "\"Lua.HotfixMain\": the module StartHotfix requires.")
        .Note("isStarted",
              "Set by the scripts once the launcher runs; pause and focus reach LauncherMain only then.")
        .Note("HasGameStart", "Whether StartGame has run.")
        .Note("AssetbundleName",
              "The logical bundle name of the game scripts' folder (\"mapa.assetbundle\").")
        .Note("luaEnv", "The current environment.")
        .Note("luaUpdater", "The LuaUpdater bound by OnInit, nil before.")
        .Note("GetLuaEnv", "The current environment.")
        .Note("SafeDoString",
              "Runs a Lua statement in the current environment; an error is logged as \"SafeDoString Error : "
              "\" "
              "with the statement and the message, never raised.",
              P{"statement"})
        .Note("LoadScript", "require(name) through SafeDoString.", P{"name"})
        .Note("ReloadScript", "Forgets the loaded module, then requires it again.", P{"name"})
        .Note("StartGame", "Requires \"GameMain\" and runs GameMain.Start().")
        .Note("StartHotfix",
              "Requires \"Lua.HotfixMain\" (again after HotfixMain.Stop() when restart) and runs "
              "HotfixMain.Start().",
              P{"restart"})
        .Note("StopHotfix", "Runs HotfixMain.Stop().")
        .Note("Restart",
              "With restart true, replaces the environment by a fresh one; the old one closes once no host "
              "object "
              "holds its callbacks, its frame tasks and delayed calls stop.",
              P{"restart"})
        .Note("OnInit",
              "Binds the LuaUpdater on the manager's object (added when missing) to the scripts' globals.")
        .Note("CustomLoader",
              "The script loader: \"a.b\" becomes \"a/b.lua\" and is read from the asset cache under its "
              "package "
              "folder plus \".bytes\".",
              P{"filepath"},
              "the chunk's bytes and the rewritten name; nil (logged) when the asset is not cached.")
        .Example(R"lua(local mgr = CS.LuaManager.Instance
-- Host-side Lua text runs through SafeDoString: an error is logged, never raised.
mgr:SafeDoString("error('logged, not raised')")
assert(not mgr.HasGameStart))lua");

    // The name "new" stands for the constructor registered with Constructor<>(), as it does for
    // the other classes here that have one. Restart and OnInit are described as equivalent: each
    // binds all three globals again, so a callback that a script assigned by hand to one of the
    // fields doesn't survive either call.
    r.Class<LuaUpdater>("LuaUpdater")
        .Note("new", "An updater with no callbacks.")
        .Note("luaUpdate", "The bound global Update(deltaTime, unscaledDeltaTime), run every frame.")
        .Note("luaLateUpdate", "The bound global LateUpdate(), run after every frame.")
        .Note("luaFixedUpdate", "The bound global FixedUpdate(fixedDeltaTime), run every physics step.")
        .Note("Restart",
              "Binds the environment's global Update, LateUpdate and FixedUpdate (nil when not functions).",
              P{"luaEnv"})
        .Note("OnInit", "The same as Restart.", P{"luaEnv"})
        .Note("OnDispose", "Drops the three callbacks.");

    // The nil described for value comes from the registered getter, which returns null when the
    // stored reference tests false. A fresh injection reads as nil for the same reason, and
    // assigning nil empties the reference again.
    r.Class<Injection>("Injection")
        .Note("new", "An empty injection.")
        .Note("name", "The name the script sees the object under.")
        .Note("value", "The scene object, nil once destroyed.");

    // The fields and the script's functions differ in spelling, so a script author has to follow
    // the right-hand text: the field luaFixUpdate holds the function called LuaFixedUpdate.
    // LuaPath and the injections have to be in place before the first Awake or Init, since loading
    // the script is what reads them. Table stays nil until then.
    r.Class<LuaScript>("LuaScript")
        .Note("new", "A component with no script.")
        .Note("Awake",
              "Loads the script at LuaPath on first call (nothing without one), then runs its LuaAwake.")
        .Note(
            "Init",
            "Runs the script in a private table that reads the globals, with self and the injections set; a "
            "missing script or a Lua error is raised.")
        .Note("LuaPath", "The script's module name, rewritten to its slash form when loaded.")
        .Note("root", "A flag kept for the scripts.")
        .Note("injections", "The objects the script sees by name.")
        .Note("Table", "The script's private table, nil before Init.")
        .Note("luaEnv", "The environment the script runs in.")
        .Note("luaOnEnable", "The script's LuaOnEnable.")
        .Note("luaAwake", "The script's LuaAwake.")
        .Note("luaStart", "The script's LuaStart.")
        .Note("luaUpdate", "The script's LuaUpdate, run every frame.")
        .Note("luaLateUpdate", "The script's LuaLateUpdate.")
        .Note("luaFixUpdate", "The script's LuaFixedUpdate, run every physics step.")
        .Note("luaOnDisable", "The script's LuaOnDisable.")
        .Note("luaOnDestroy", "The script's LuaOnDestroy.");

    // The summary is given here because the registration of ParmInfo has none. Both members are
    // text; a number or flag is only parsed when one of the LuaScriptParms getters asks for it.
    r.Class<ParmInfo>("ParmInfo")
        .Summary("One named text parameter.")
        .Note("new", "An empty parameter.")
        .Note("name", "The parameter's name.")
        .Note("value", "The parameter's text.");
    // Names may repeat, and the getters treat repeats differently. With speed = "fast" followed by
    // speed = "3", getNumberParm passes over the first entry and gives 3, while getStringParm
    // gives "fast". A missing name and an unparsable text both yield the default, so 0 or false
    // alone doesn't show that a parameter exists. The spaces around 2.5 in the example show that
    // padding is accepted.
    r.Class<LuaScriptParms>("LuaScriptParms")
        .Note("new", "A component with no parameters.")
        .Note("getNumberParm",
              "The first parameter of that name whose text is a number in the invariant form (\"2.5\", "
              "\"1,000\").",
              P{"name"}, "the number, 0 when none parses.")
        .Note("getBoolParm",
              "The first parameter of that name whose text is \"true\" or \"false\" (any case).", P{"name"},
              "the flag, false when none parses.")
        .Note("getStringParm", "The text of the first parameter of that name.", P{"name"}, "\"\" when none.")
        .Note("parms", "The parameters, in order.")
        .Example(R"(local go = CS.Engine.GameObject("npc")
local p = go:AddComponent(CS.LuaScriptParms)
local speed = CS.ParmInfo()
speed.name, speed.value = "speed", " 2.5 "
p.parms = { speed }
assert(p:getNumberParm("speed") == 2.5 and p:getStringParm("missing") == ""))");

    // There are two callback shapes: pointer and selection events pass the object alone, while the
    // four drag events also pass the event data. These notes apply to callbacks assigned directly
    // to the fields. A callback given to LuaHelper.OnPointerDown or OnPointerUp is wrapped first
    // and receives the object's name instead.
    r.Class<UIEventListener>("UIEventListener")
        .Note("onClick", "cb(go) on a tap.")
        .Note("onDown", "cb(go) when the pointer goes down.")
        .Note("onEnter", "cb(go) when the pointer enters.")
        .Note("onExit", "cb(go) when the pointer leaves.")
        .Note("onUp", "cb(go) when the pointer goes up.")
        .Note("onSelect", "cb(go) when the object is selected.")
        .Note("onUpdateSelect", "cb(go) every frame while selected.")
        .Note("onDrag", "cb(go, eventData) for every move of a drag.")
        .Note("onDrop", "cb(go, eventData) when something is dropped on the object.")
        .Note("onBeginDrag", "cb(go, eventData) when a drag starts.")
        .Note("onEndDrag", "cb(go, eventData) when a drag ends.");

    // Covers three of the functions added by RegisterScreen. For SetUIPositionByTarget,
    // scaleDefaultZ = 10 at depth 20 gives a scale of 0.5, and at depth 5 a scale of 2; at a depth
    // of zero or less the old scale stays. Its fallback result 1 can also be a real depth. In the
    // same way, GetPos returns zero for a missing object or camera, for a ray parallel to the
    // plane and for a plane behind the ray's origin, so a caller can't tell these from a genuine
    // hit at the world origin.
    r.Class<LuaHelper>("LuaHelper")
        .Note("GetGameObjectXorYOnScreen", "The screen x (or y when isY) of go's position seen by cam.",
              P{"cam", "go", "isY"}, "0 when either is missing.")
        .Note("SetUIPositionByTarget",
              "Places a UI toolkit widget over target's position plus the offset, seen by cam; with "
              "scaleDefaultZ > 0 the widget is scaled by scaleDefaultZ over the depth.",
              P{"cam", "go", "target", "offsetX", "offsetY", "offsetZ", "scaleDefaultZ"},
              "the depth, 1 when something is missing.")
        .Note("GetPos", "The point under a screen point on the plane of go, seen by the camera \"UICamera\".",
              P{"go", "screen"}, "the world point; zero when there is none.");
}
