// The updaters as the launcher script reaches them.
#include "update/lua_update.h"

#include <gtest/gtest.h>

#include "binding/binding.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "update/assetbundle_background_updater.h"
#include "update/assetbundle_updater.h"

namespace {

// Runs a launcher-like script against the real updater components to check what the Lua binding
// exposes: static functions, constants, properties, callbacks and methods. The host makes a world,
// installs the exports into an environment and hands over two components as globals. The script
// then does the checking with its own asserts, and the host finally reads one property back from
// C++.
TEST(LuaUpdate, LauncherDrivesTheUpdaterFromLua) {
    engine::World world;
    // Declared before the environment, so it is destroyed after it, as is the world.
    binding::Registry registry;
    RegisterUpdate(registry);
    binding::LuaEnv env;
    env.Install(registry);
    // The launcher attaches the components itself (go:AddComponent); here they are made by the host.
    auto go = engine::GameObject::Create("AssetbundleUpdater");
    auto made = go->AddComponent<AssetbundleUpdater>();
    auto madeBg = go->AddComponent<AssetbundleBackgroundUpdater>();
    // Script and host share the same component, so what the script sets can be read from the world
    // afterwards.
    env.Global().Set("updater", made.shared());
    env.Global().Set("bg", madeBg.shared());
    // A failed assert raises a Lua error, which leaves DoString as an exception and fails the
    // test. The size check works in units of 1024: 1536 KB / 1024 = 1.5M. The steps depend on each
    // other: the text count goes from 1 to 2 because a new callback is set between the calls, and
    // the raising callback comes after the last count so it cannot disturb it.
    env.DoString(R"(
        assert(CS.BuildUtils.CheckIsNewVersion("1.2.3", "1.2.4"))
        assert(not CS.BuildUtils.CheckIsNewVersion("1.2.4", "1.2.3"))
        assert(CS.LanguageManager.get("temp4") == "重试")
        assert(CS.LanguageManager.get("nope") == "")
        assert(CS.UpdateErrorCode.TIME_OUT == 3)
        assert(CS.AssetbundleUpdater.KBSizeToString(1536) == "1.5M")
        assert(CS.AssetbundleUpdater.MAX_DOWNLOAD_NUM == 15)
        assert(CS.BuildUtils.ResVersionFileName_h == "res_version_mrv_h.bytes")
        texts = {}
        updater:SetDeleSetText(function(t) table.insert(texts, t) end)
        updater:StartR()
        assert(texts[1] == CS.LanguageManager.get("temp1"))
        -- The same text again is not told again; a callback set anew hears it once more.
        updater:StartR()
        assert(#texts == 1)
        updater:SetDeleSetText(function(t) table.insert(texts, t) end)
        updater:StartR()
        assert(#texts == 2 and texts[2] == texts[1])
        -- A launcher callback that raises is logged by the updater; the call still returns.
        updater:SetDeleSetText(function(t) error("launcher bug") end)
        updater:StartR()
        updater.serverResVersion = "1.0.7"
        assert(updater.serverResVersion == "1.0.7")
        assert(updater:isNeedUpdate())
        assert(#updater.needDownloadList == 0)
        assert(updater.errorCode == CS.UpdateErrorCode.NONE)
        bg:ChangLoadNum(5)
        assert(bg.MAX_DOWNLOAD_NUM == 5)
        bg:pause()
        assert(bg.isPause and not bg.IsDownloading)
        bg:resume()
        assert(not bg.isPause and bg.IsDownloading)
    )");
    // Looks the component up through the world instead of using the handle above, so the value is
    // seen to have reached the live object.
    auto u = world.FindObjectOfType<AssetbundleUpdater>();
    ASSERT_TRUE(u);
    EXPECT_EQ(u->serverResVersion(), "1.0.7");
}

}  // namespace
