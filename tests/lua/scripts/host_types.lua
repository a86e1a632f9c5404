-- The host as game scripts use it: statics, an instance type, an enum, out/ref parameters and callbacks.
local dir = debug.getinfo(1, "S").source:match("^@(.*)/[^/]*$") or "."
local check = dofile(dir .. "/check.lua")

-- Statics and constants.
local LuaManager = CS.LuaManager
check.eq(LuaManager.gameMainScriptName, "GameMain", "constant")
check.eq(LuaManager.Instance.AssetbundleName, "mapa.assetbundle", "singleton property")
check.eq(LuaManager.Instance.isStarted, false, "fresh environment")

-- A ref parameter comes back after the result: the loader rewrites the module name.
local bytes, rewritten = LuaManager.CustomLoader("Launcher.ItemDB")
check.eq(bytes, nil, "nothing cached")
check.eq(rewritten, "Launcher/ItemDB.lua", "ref result")

-- An out parameter: the asset map lookup answers with its two names.
local abm = CS.AssetBundleManager.Instance
local found, bundle, asset = abm:MapAssetPath("MapA/Nowhere.lua.bytes")
check.eq(found, false, "unmapped path")
check.eq(bundle == nil or bundle == "", true, "out bundle name of a miss")

-- An enum, and a wrong argument naming the member and what it expected.
check.eq(CS.Engine.LogType.Error, 0, "enum value")
check.eq(CS.Engine.LogType.Exception, 4, "enum value")
check.fails(function() LuaManager.Instance:LoadScript({}) end, "LoadScript", "wrong argument type")

-- Instance types: a scene object with components added by type table.
local go = CS.Engine.GameObject("parms holder")
local parms = go:AddComponent(CS.LuaScriptParms)
local speed, label = CS.ParmInfo(), CS.ParmInfo()
speed.name, speed.value = "speed", "2.5"
label.name, label.value = "speed", "fast"
parms.parms = { label, speed }
check.eq(parms:getNumberParm("speed"), 2.5, "first parsable number")
check.eq(parms:getStringParm("speed"), "fast", "first string")
check.eq(go:GetComponent(CS.LuaScriptParms):getBoolParm("speed"), false, "GetComponent by type")

-- A callback: the host calls a Lua function assigned to a callback field, once per frame.
local ticks, lastDt = 0, nil
local updater = LuaManager.Instance.gameObject:AddComponent(CS.LuaUpdater)
updater.luaUpdate = function(dt, unscaled) ticks = ticks + 1; lastDt = dt end
local frame0 = CS.Engine.Time.frameCount
for _ = 1, 3 do coroutine.yield() end
check.eq(CS.Engine.Time.frameCount - frame0, 3, "one frame per yield")
check.eq(ticks, 3, "callback calls")
check.near(lastDt, CS.Engine.Time.deltaTime, "callback argument")

-- The global Update/LateUpdate loop bound through LuaManager.OnInit.
local late = 0
function LateUpdate() late = late + 1 end
LuaManager.Instance:OnInit()
coroutine.yield()
coroutine.yield()
check.eq(late, 2, "global LateUpdate")
check.eq(LuaManager.Instance.luaUpdater, updater, "OnInit reuses the updater on its object")

-- Errors in host-called statements are logged and the host goes on.
LuaManager.Instance:SafeDoString("error('logged, not raised')")
check.eq(LuaManager.Instance.isStarted, false, "still running")
