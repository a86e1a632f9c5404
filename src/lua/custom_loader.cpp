// The script loader: a module name names a text asset that a preloaded bundle put into the asset cache.
#include "assetbundles/asset_bundle_manager.h"
#include "core/logger.h"
#include "engine/assets/text_asset.h"
#include "lua/lua_manager.h"

namespace {

bool EndsWith(const std::string& s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

namespace mrv {

std::string RewriteModuleName(const std::string& moduleName) {
    std::string name = moduleName;
    // A name that ends in ".lua" loses every ".lua" in it, not just the last, so "a.lua.b.lua"
    // ends as "a/b.lua". Without that ending nothing is removed: "a.luab" becomes "a/luab.lua".
    if (EndsWith(name, ".lua")) {
        for (size_t at = name.find(".lua"); at != std::string::npos; at = name.find(".lua", at))
            name.erase(at, 4);
    }
    for (char& c : name)
        if (c == '.') c = '/';
    return name + ".lua";
}

std::string ScriptPackageFolder(const std::string& rewrittenName) {
    // The ending is tested before the prefix, so "Launcher/ItemDB.lua" goes to the config folder,
    // not the launcher one.
    if (EndsWith(rewrittenName, "DB.lua")) return LuaManager::luaConfigAssetbundleAssetName;
    if (rewrittenName.starts_with("Launcher")) return LuaManager::luaLauncherAssetName;
    return LuaManager::luaAssetbundleAssetName;
}

std::string ScriptPackagePath(const std::string& moduleName) {
    std::string name = RewriteModuleName(moduleName);
    return engine::Format("{0}/{1}.bytes", ScriptPackageFolder(name), name);
}

}  // namespace mrv

std::optional<std::string> LuaManager::CustomLoader(std::string& filepath) {
    // The rewritten name goes back to the caller through the reference, even when the load fails:
    // "ui.main" comes back as "ui/main.lua".
    filepath = mrv::RewriteModuleName(filepath);
    std::string assetPath = engine::Format("{0}/{1}.bytes", mrv::ScriptPackageFolder(filepath), filepath);
    auto manager = AssetBundleManager::Instance();
    std::string assetbundleName, assetName;
    if (!manager || !manager->MapAssetPath(assetPath, assetbundleName, assetName)) {
        Logger::LogError("MapAssetPath failed : {0}", assetPath);
        return std::nullopt;
    }
    // Only the cache is read here, so the script's bundle must be loaded beforehand; a miss is
    // logged and gives nullopt.
    auto text = manager->GetAssetCache(assetName).As<engine::TextAsset>();
    if (!text) {
        Logger::LogError("Load lua script failed : {0}, You should preload lua assetbundle first!!!",
                         assetPath);
        return std::nullopt;
    }
    const auto& bytes = text->bytes();
    // Copied by length, so zero bytes in the script survive.
    return std::string(bytes.begin(), bytes.end());
}
