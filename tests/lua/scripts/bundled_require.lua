-- require through the script loader, on bundles packed from the demo content (run with --package).
local dir = debug.getinfo(1, "S").source:match("^@(.*)/[^/]*$") or "."
local check = dofile(dir .. "/check.lua")

local abm = CS.AssetBundleManager.Instance
CS.AssetBundleManager.ManifestBundleName = "Test"
await(abm:Initialize())

-- Before the script bundle is loaded and cached, the loader asks for the preload.
check.fails(function() require("ContentVersion") end, "not found", "require before the preload")

local bundle = CS.AssetBundleUtility.ConvertAssetBundleMd5Name(CS.LuaManager.Instance.AssetbundleName)
await(abm:LoadAssetBundleAsync(CS.LuaManager.Instance.AssetbundleName))
check.eq(abm:IsAssetBundleLoaded(bundle), true, "script bundle loaded")
abm:AddAssetbundleAssetsCache(bundle)

local version, path = require("ContentVersion")
check.eq(version, "1.0.0", "module result")
check.eq(path, "ContentVersion.lua", "rewritten name")
check.eq(type(require("Demo.MapDemo")), "table", "nested module")
check.eq(CS.LuaManager.CustomLoader("Demo.MapDemo.lua") ~= nil, true, "same script with the suffix")
check.fails(function() require("Demo.Missing") end, "Demo/Missing.lua", "unknown module")

-- A statement run by the host reloads a module through the same loader.
CS.LuaManager.Instance:ReloadScript("ContentVersion")
check.eq(package.loaded["ContentVersion"], "1.0.0", "reloaded")
