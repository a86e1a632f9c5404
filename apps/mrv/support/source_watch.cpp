/*
 * Finds changed source files by comparing snapshots, repacks the source and brings the running
 * host up to date. Poll counts frames and calls ScanNow, which compares a new Snapshot with
 * files_, packs through BuildSource, reads the assets map again if files came or went, and then
 * treats each changed file: scripts go to ReloadChangedScript, the rest to RefreshChangedAsset.
 * The order matters, because the refreshes look assets up in the map and later loads read the
 * repacked bundles.
 */
#include "apps/mrv/support/source_watch.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "apps/mrv/support/source_build.h"
#include "assetbundles/asset_bundle_manager.h"
#include "assetbundles/asset_bundle_utility.h"
#include "assetbundles/bundle_scramble.h"
#include "binding/lua_env.h"
#include "engine/assets/text_asset.h"
#include "lua/lua_manager.h"

namespace fs = std::filesystem;

namespace mrv::app {

namespace {

// A text shorter than the prefix compares as unequal, so no length check is needed here; EndsWith
// needs one, as its subtraction would wrap around.
bool StartsWith(const std::string& s, const std::string& p) {
    return s.compare(0, p.size(), p) == 0;
}
bool EndsWith(const std::string& s, const std::string& p) {
    return s.size() >= p.size() && s.compare(s.size() - p.size(), p.size(), p) == 0;
}

// Looks only at package.loaded and never requires the module. The table checks keep lua_getfield
// from raising an error on a nil value, and the stack ends as it began.
bool ModuleLoaded(lua_State* L, const std::string& module) {
    lua_getglobal(L, "package");  // [+1] package
    bool loaded = false;
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "loaded");  // [+2] package.loaded
        if (lua_istable(L, -1)) {
            lua_getfield(L, -1, module.c_str());  // [+3] the module's value
            loaded = !lua_isnil(L, -1);
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return loaded;
}

}  // namespace

std::string ModuleOfScript(const std::string& p) {
    if (!EndsWith(p, ".lua.bytes")) return {};
    std::string rest;
    if (StartsWith(p, "MapA/"))
        rest = p.substr(5);
    else if (StartsWith(p, "UIPackages/Login/Launcher"))
        rest = p.substr(17);
    else
        return {};
    // Cuts ".lua.bytes", 10 characters. "MapA/Demo/Map.lua.bytes" is "Demo/Map.lua.bytes" by now
    // and becomes "Demo/Map", then "Demo.Map".
    rest.resize(rest.size() - 10);
    if (EndsWith(rest, "DB")) return {};  // such modules are read from the data-table folder
    for (char& c : rest)
        if (c == '/') c = '.';
    return rest;
}

std::string ReloadChangedScript(const std::string& packagePath, const std::string& bytes) {
    std::string module = ModuleOfScript(packagePath);
    if (module.empty()) return {};
    auto abm = AssetBundleManager::Instance();
    if (!abm) return {};
    // Cached before the environment is looked at, so the new text is in place for ReloadScript,
    // and is cached too when the module is not loaded yet.
    abm->AddAssetCache(packagePath, engine::Ref<engine::Object>(std::make_shared<engine::TextAsset>(
                                        std::vector<uint8_t>(bytes.begin(), bytes.end()))));
    auto manager = LuaManager::Instance();
    auto env = manager ? manager->GetLuaEnv() : nullptr;
    // The Lua state is touched only once the environment is known to exist and not to be disposed.
    if (!env || env->IsDisposed() || !ModuleLoaded(env->L(), module)) return {};
    manager->ReloadScript(module);
    return module;
}

// Each failure to read the file or open the bundle returns before Initialize, so the old mapping
// stays in use.
bool ReloadAssetsMap() {
    auto abm = AssetBundleManager::Instance();
    if (!abm || !abm->assetsPathMapping) return false;
    AssetsPathMapping& mapping = *abm->assetsPathMapping;
    std::string file = AssetBundleUtility::GetAssetBundleFileUrl(mapping.AssetbundleName);
    // The stream below needs a plain path, so the 7 characters of the URL scheme go.
    if (StartsWith(file, "file://")) file = file.substr(7);
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) return false;
    mrv::UnscrambleBundleBytes(bytes);
    auto bundle = engine::AssetBundle::LoadFromMemory(bytes);
    if (!bundle) return false;
    auto text = bundle->LoadAsset(mapping.AssetName).As<engine::TextAsset>();
    if (text) mapping.Initialize(text->text());
    bundle->Unload(true);
    return static_cast<bool>(text);
}

std::string RefreshChangedAsset(const std::string& packagePath) {
    auto abm = AssetBundleManager::Instance();
    if (!abm) return {};
    // Done before the bundle lookup, so a cached asset is dropped even when no bundle is known for
    // it.
    abm->RemoveAsset(packagePath);
    std::optional<std::string> bundleName = abm->GetAssetBundleName(packagePath);
    if (!bundleName) return {};
    // Only this bundle goes: what depends on it or was read from it before stays as it is.
    if (auto bundle = abm->GetAssetBundleCache(*bundleName)) {
        // Leaves the cache before it is unloaded, so that no later lookup is handed an unloaded
        // bundle.
        abm->RemoveAssetBundleCache(*bundleName);
        bundle->Unload(false);
    }
    return *bundleName;
}

SourceWatch::SourceWatch(fs::path source, int framesBetweenScans)
    : source_(std::move(source)), every_(framesBetweenScans < 1 ? 1 : framesBetweenScans) {
    // The first snapshot is the baseline: files already there are not reported as added.
    files_ = Snapshot();
}

std::map<std::string, SourceWatch::Stamp> SourceWatch::Snapshot() const {
    std::map<std::string, Stamp> out;
    std::error_code ec;
    // The increment overwrites ec, so an error from reading one file's time or size does not end
    // the walk.
    for (auto it = fs::recursive_directory_iterator(source_, ec); !ec && it != fs::end(it);
         it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        auto t = it->last_write_time(ec).time_since_epoch().count();
        // Keys are relative with forward slashes, which the "AssetsPackage/" prefix test in
        // ScanNow relies on. A change of either time or size makes the stamp differ.
        out[fs::relative(it->path(), source_, ec).generic_string()] = {static_cast<int64_t>(t),
                                                                       it->file_size(ec)};
    }
    return out;
}

void SourceWatch::Poll() {
    // With every_ at 30, calls 1 to 29 return here and the 30th scans.
    if (++counter_ < every_) return;
    counter_ = 0;
    ScanNow();
}

int SourceWatch::ScanNow() {
    auto now = Snapshot();
    std::vector<std::string> changed;
    for (const auto& [name, stamp] : now) {
        auto it = files_.find(name);
        if (it == files_.end() || it->second != stamp) changed.push_back(name);
    }
    for (const auto& [name, stamp] : files_)
        if (!now.count(name)) changed.push_back(name);
    // The old snapshot is kept aside to tell added files from edited ones. The new one is stored
    // before packing, so a source that fails to pack is tried again only after another edit, not
    // at every scan.
    auto was = std::move(files_);
    files_ = std::move(now);
    if (changed.empty()) return 0;

    SourceBuild build;
    std::string error;
    if (!BuildSource(source_, build, error)) {
        std::printf("watch: %zu changed, not repacked: %s\n", changed.size(), error.c_str());
        std::fflush(stdout);
        return static_cast<int>(changed.size());
    }
    std::printf("watch: %zu changed, repacked\n", changed.size());
    const std::string prefix = "AssetsPackage/";
    // A file added or removed changes the assets map: the host reads the new one before the lookups below.
    bool mapChanged = false;
    for (const auto& name : changed)
        if (!fs::exists(source_ / name) || !was.count(name)) mapChanged = true;
    if (mapChanged && ReloadAssetsMap()) std::printf("watch: assets map read again\n");
    for (const auto& name : changed) {
        // Files outside this folder count as changes and cause a repack, but have no cache entry
        // to refresh.
        if (!StartsWith(name, prefix)) continue;
        std::string packagePath = name.substr(prefix.size());
        if (!fs::exists(source_ / name)) {
            RefreshChangedAsset(packagePath);  // a removed file: its cached copy goes
            continue;
        }
        if (!EndsWith(packagePath, ".lua.bytes")) {
            std::string bundle = RefreshChangedAsset(packagePath);
            if (!bundle.empty())
                std::printf("watch: repacked %s (bundle %s); the next load reads the new one\n",
                            packagePath.c_str(), bundle.c_str());
            continue;
        }
        // The script is read from the source folder, not from the repacked bundle.
        std::ifstream in(source_ / name, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string module = ReloadChangedScript(packagePath, bytes);
        if (!module.empty()) std::printf("watch: reloaded %s\n", module.c_str());
    }
    // Output to a pipe or file is buffered, so without the flush the messages could appear much
    // later.
    std::fflush(stdout);
    return static_cast<int>(changed.size());
}

}  // namespace mrv::app
