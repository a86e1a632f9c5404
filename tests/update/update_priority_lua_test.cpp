// The updater's priority files, driven from Lua the way the launcher drives it: the server folder is a
// file:// address, the resource map lists the four priority bundles among others.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "binding/binding.h"
#include "core/build_settings.h"
#include "core/setting.h"
#include "engine/app/application.h"
#include "engine/scene/world.h"
#include "engine/web/web_poll.h"
#include "host/lua_exports.h"

namespace {

// Checks the order in which the updater lists its downloads, from a resource map on disk to the
// finished list. The host points the persistent data at a temporary folder and polls background
// reads each frame. The first script writes a map of seven bundles and starts the check; the host
// steps frames until the updater reports the end of reading, and the second script compares
// positions.
TEST(UpdatePriorityLua, TheFourPriorityFilesAreTakenFirstTheAssetsMapFirstOfAll) {
    namespace fs = std::filesystem;
    fs::path tmp = fs::temp_directory_path() / ("mrv_priority_" + std::to_string(::getpid()));
    fs::remove_all(tmp);
    fs::create_directories(tmp / "data");
    engine::Application::SetPersistentDataPath((tmp / "data").string());
    mrv::BuildSettings::Set("allow_unsigned_content", "true");  // the map it serves is not signed
    // Runs when the test is left, also early through a failed ASSERT, so the setting does not
    // reach later tests. Being declared before the world, it resets after the world is gone.
    struct Reset {
        ~Reset() { mrv::BuildSettings::Reset(); }
    } resetSettings;
    engine::WorldOptions o;
    o.loadPrefs = false;
    engine::World world(o);
    // A bare world does not poll, so without this hook the read would never be seen to finish.
    world.AddFrameHook(engine::FramePhase::FrameStart, [] { engine::BackgroundPoll::PollAll(); });
    binding::Registry registry;
    mrv::RegisterAllExports(registry);
    binding::LuaEnv env;
    env.Install(registry);
    env.Global().Set("root", (tmp / "server").string());
    // The priority names are mixed in among x, y and z, so the order checked later cannot come
    // from the map itself. The server address is set before CheckGameUpdate, which starts the
    // read.
    env.DoString(R"(
        local U = CS.AssetBundleUtility
        local names = { "z.assetbundle", "assetsmap_bytes.assetbundle",
                        U.ConvertAssetBundleMd5Name("lua.launcher.assetbundle"),
                        U.ConvertAssetBundleMd5Name("lua.assetbundle"), "y.assetbundle",
                        U.ConvertAssetBundleMd5Name("uipackages.login.assetbundle"), "x.assetbundle" }
        local lines = {}
        for i, n in ipairs(names) do lines[i] = n .. ",0123456789abcdef0123456789abcdef,10,0" end
        assert(CS.GameUtility.SafeWriteAllText(root .. "/v1.0.1/res_map.txt", table.concat(lines, "\n") .. "\n"))
        CS.Setting.SERVER_RESOURCE_ADDR = "file://" .. root .. "/"
        updater = CS.Engine.GameObject("updater"):AddComponent(CS.AssetbundleUpdater)
        updater.serverResVersion = "1.0.1"
        updater:CheckGameUpdate(true)
    )");
    // The file is read on a worker: frames with short pauses until the list is made.
    bool made = false;
    // Bounded at 20000 pauses of half a millisecond, about 10 seconds, so a read that never ends
    // fails the test instead of hanging it.
    for (int i = 0; i < 20000 && !made; ++i) {
        world.Step();
        made = env.DoString("return updater.IsEndRead")[0].As<bool>();
        if (!made) std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    ASSERT_TRUE(made);
    // The plain bundles keep their map order at 1 to 3, and the priority files fill 4 to 7 with
    // the assets map at 7. Read from its end, the list thus gives the assets map, the launcher,
    // the login package and then lua.assetbundle.
    env.DoString(R"(
        local U = CS.AssetBundleUtility
        local list = updater.needDownloadList
        assert(#list == 7, #list)
        local want = { U.ConvertAssetBundleMd5Name("lua.assetbundle"),
                       U.ConvertAssetBundleMd5Name("uipackages.login.assetbundle"),
                       U.ConvertAssetBundleMd5Name("lua.launcher.assetbundle"), "assetsmap_bytes.assetbundle" }
        for i = 1, 4 do
            assert(list[3 + i] == want[i], "position " .. (3 + i) .. ": " .. tostring(list[3 + i]))
        end
        assert(list[1] == "z.assetbundle" and list[2] == "y.assetbundle" and list[3] == "x.assetbundle")
    )");
    // The address is static and was set by the script, so it is cleared before it can point later
    // tests at the folder removed next.
    Setting::SERVER_RESOURCE_ADDR.clear();
    fs::remove_all(tmp);
}

}  // namespace
