/*
 * Sets up the Lua host for tests: a world with one empty scene, the asset path mapping and a
 * LuaManager that carries the test exports. AddScript makes a module loadable in two steps, first
 * mapping its package path and then caching the source under it, and MapOnly stops after the
 * first. Log lines gather in `lines`, where the checks search them.
 */
#include "lua_fixture.h"

#include "engine/assets/text_asset.h"
#include "engine/scene/game_object.h"
#include "lua/lua_lua.h"

namespace luatest {

void RegisterTestExports(binding::Registry& r) {
    RegisterLua(r);
    r.Class<engine::GameObject>("Engine.GameObject").Property("name", [](const engine::GameObject& g) {
        return g.name();
    });
}

engine::WorldOptions LuaHostTest::Options() {
    engine::WorldOptions o;
    o.loadPrefs = false;
    o.frameDelta = 0.025;
    return o;
}

LuaHostTest::LuaHostTest() {
    // The listener comes first so that log lines from the rest of the setup are kept too.
    listener_ = engine::Debug::AddLogListener(
        [this](const std::string& text, const std::string&, engine::LogType type) {
            lines.push_back({text, type});
        });
    world.RegisterScene(0, "Test", [] {});
    world.LoadSceneNow(0);
    auto abm = AssetBundleManager::Instance();
    if (!abm->assetsPathMapping) abm->assetsPathMapping = std::make_unique<AssetsPathMapping>();
    // The exports are handed over before the manager is fetched, so they are in place when it sets
    // up its Lua environment.
    LuaManager::SetExports(&RegisterTestExports);
    manager = LuaManager::Instance();
}

LuaHostTest::~LuaHostTest() {
    engine::Debug::RemoveLogListener(listener_);
}

void LuaHostTest::RemapAll() {
    AssetBundleManager::Instance()->assetsPathMapping->Initialize(mapText_);
}

void LuaHostTest::MapOnly(const std::string& packagePath) {
    // The text grows by one line per path and is parsed again as a whole, so earlier mappings stay
    // known.
    mapText_ += "0123456789abcdef0123456789abcdef.assetbundle," + packagePath + "\n";
    RemapAll();
}

void LuaHostTest::AddScript(const std::string& module, const std::string& source) {
    std::string path = mrv::ScriptPackagePath(module);
    MapOnly(path);
    auto asset = std::make_shared<engine::TextAsset>(std::vector<uint8_t>(source.begin(), source.end()));
    AssetBundleManager::Instance()->AddAssetCache(path, engine::Ref<engine::Object>(asset));
}

int LuaHostTest::CountLines(const std::string& needle, engine::LogType type) const {
    int n = 0;
    for (const auto& l : lines)
        if (l.type == type && l.text.find(needle) != std::string::npos) ++n;
    return n;
}

bool LuaHostTest::HasLine(const std::string& exact) const {
    for (const auto& l : lines)
        if (l.text == exact) return true;
    return false;
}

}  // namespace luatest
