-- Faults of the script interface, as a game script meets them.
local dir = debug.getinfo(1, "S").source:match("^@(.*)/[^/]*$") or "."
local check = dofile(dir .. "/check.lua")

-- Every singleton's Startup forces creation from Lua (under "Boot").
local singletons = {
  { "CoroutineSystem", CS.CoroutineSystem }, { "LoggerHelper", CS.LoggerHelper },
  { "AssetBundleManager", CS.AssetBundleManager }, { "SDKManager", CS.SDK.SDKManager },
  { "LuaManager", CS.LuaManager }, { "UINoticeTip", CS.UINoticeTip },
  { "MapDataManager", CS.MapData.MapDataManager },
}
-- The audio manager's export arrives with the audio subsystem; the export walk requires it.
if CS.AudioManager then table.insert(singletons, { "AudioManager", CS.AudioManager }) end
for _, s in ipairs(singletons) do
  local name, T = s[1], s[2]
  local inst = T.Instance
  check.eq(inst ~= nil, true, name .. ".Instance")
  local ok, err = pcall(function() inst:Startup() end)
  check.eq(ok, true, name .. ":Startup() " .. tostring(err))
  check.eq(inst.transform.parent.name, "Boot", name .. " hangs under Boot")
end

-- The address settings start as none; nil clears them again.
local settings = { "SERVER_RESOURCE_ADDR", "APP_ADDR", "LOGIN_URL", "REPORT_ERROR_URL", "SERVER_LIST_URL",
                   "NOTIFY_URL", "NOTIFY_URL1" }
for _, k in ipairs(settings) do check.eq(CS.Setting[k], nil, k .. " at start") end
local abm = CS.AssetBundleManager.Instance
check.eq(abm.DownloadUrl, nil, "DownloadUrl before the launcher sets it")
for _, k in ipairs(settings) do
  CS.Setting[k] = "http://h/" .. k
  check.eq(CS.Setting[k], "http://h/" .. k, k .. " set")
  CS.Setting[k] = nil
  check.eq(CS.Setting[k], nil, k .. " cleared with nil")
end
CS.Setting.SERVER_RESOURCE_ADDR = "http://h/res/"
check.eq(abm.DownloadUrl, "http://h/res/", "DownloadUrl follows the setting")
CS.Setting.SERVER_RESOURCE_ADDR = nil
check.eq(abm.DownloadUrl, nil, "DownloadUrl none again")

-- MapAssetPath: a hit gives both names, a miss none for both.
local map = CS.AssetsPathMapping()
map:Initialize("0123456789abcdef0123456789abcdef.assetbundle,UI/a.lua.bytes\n")
local found, bundle, asset = map:MapAssetPath("UI/a.lua.bytes")
check.eq(found, true, "hit")
check.eq(bundle, "0123456789abcdef0123456789abcdef.assetbundle", "hit bundle")
check.eq(asset, "UI/a.lua.bytes", "hit asset")
for _, target in ipairs({ map, abm }) do
  local f, b, a = target:MapAssetPath("UI/missing.lua.bytes")
  check.eq(f, false, "miss")
  check.eq(b, nil, "miss bundle is none")
  check.eq(a, nil, "miss asset is none")
end

-- KBSizeToString on the updater the launcher holds, and as a static.
local updater = CS.Engine.GameObject("updater"):AddComponent(CS.AssetbundleUpdater)
check.eq(updater:KBSizeToString(1536), "1.5M", "instance call, megabytes")
check.eq(updater:KBSizeToString(512.5), "512.5K", "instance call, kilobytes")
check.eq(CS.AssetbundleUpdater.KBSizeToString(2048), "2.0M", "static call")

-- JSON numbers are 64-bit floats; a value JSON cannot hold encodes to none.
local J = CS.QvModJSON
local t = J.jsonDecode('{"n": 3, "list": [1, 2.5, -7], "big": 12345678901}')
check.eq(math.type(t.n), "float", "integral number")
check.eq(t.n, 3, "value")
check.eq(math.type(t.list[1]), "float", "array item")
check.eq(math.type(t.big), "float", "large number")
check.eq(J.jsonEncode({ f = function() end }), nil, "a function")
local cyclic = {}
cyclic.self = cyclic
check.eq(J.jsonEncode(cyclic), nil, "a cycle")
check.eq(J.jsonEncode({ [true] = 1 }), nil, "a boolean key")
check.eq(J.jsonEncode({ 1, 2 }), "[1,2]", "a sequence")
check.eq(J.jsonEncode(nil), "null", "nil")
check.eq(J.jsonDecode(J.jsonEncode(t)).list[2], 2.5, "round trip")
