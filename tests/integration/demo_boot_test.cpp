// The boot sequence on packed content: version files, the launcher, a second run after the restart, and
// the timing lines on the virtual clock.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "assetbundles/asset_bundle_manager.h"
#include "assetbundles/asset_bundle_utility.h"
#include "assetbundles/pack/pack_builder.h"
#include "audio/audio_manager.h"
#include "binding/lua_env.h"
#include "core/coroutine_system.h"
#include "core/logger_helper.h"
#include "engine/base/debug.h"
#include "engine/frame/time.h"
#include "engine/ui/event_system.h"
#include "host/game_launch.h"
#include "host/host.h"
#include "host/road_log.h"
#include "lua/lua_manager.h"
#include "platform/channel_manager.h"

namespace fs = std::filesystem;

namespace {

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
void Put(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// The launcher counts its runs in a global, so a run in the same environment shows 2 and one in a fresh
// environment 1 again.
constexpr const char* kLauncher = R"(
LAUNCH_COUNT = (LAUNCH_COUNT or 0) + 1
CS.mrv.Road.Note("launcher", "run " .. LAUNCH_COUNT)
LauncherMain = {}
return LauncherMain
)";

class Boot : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        char tmpl[] = "/tmp/mrv-boot-XXXXXX";
        ASSERT_TRUE(mkdtemp(tmpl));
        root_ = tmpl;
        Put(root_ / "src/AssetsPackage/UIPackages/Login/Launcher/LauncherMain.lua.bytes", kLauncher);
        Put(root_ / "src/AssetsPackage/MapA/GameMain.lua.bytes", "GameMain = {}\nreturn GameMain\n");
        Put(root_ / "src/pack.json", R"({"rules": [{"folder": "MapA", "mode": "single"},
                                                  {"folder": "UIPackages/Login", "mode": "single"}]})");
        mrv::pack::PackOptions o;
        o.source = root_ / "src";
        o.packageOut = root_ / "package";
        o.serverOut = root_ / "server";
        o.version = "1.0.0";
        o.packageName = "Test";
        mrv::pack::PackSummary s;
        std::string error;
        ASSERT_TRUE(mrv::pack::BuildPack(o, s, error)) << error;
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    void SetUp() override {
        data_ = root_ / ("data-" + std::to_string(++counter_));
        mrv::RoadLog::Clear();
        listener_ =
            engine::Debug::AddLogListener([this](const std::string& c, const std::string&, engine::LogType) {
                if (!engine::Debug::IsMainThread())
                    return;  // the timing lines are written on the main thread
                lines_.push_back({c, engine::Time::realtimeSinceStartupAsDouble()});
            });
    }
    void TearDown() override { engine::Debug::RemoveLogListener(listener_); }

    std::unique_ptr<mrv::Host> MakeHost(double frameDelta = 1.0 / 60) {
        mrv::HostOptions o;
        o.packageDir = (root_ / "package").string();
        o.dataDir = data_.string();
        o.virtualClock = true;
        o.frameDelta = frameDelta;
        auto host = std::make_unique<mrv::Host>(o);
        // Virtual frames run back to back; a little real time per frame lets the file worker finish its
        // reads within the frame budget however loaded the machine is.
        host->world().AddFrameHook(engine::FramePhase::FrameStart,
                                   [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); });
        return host;
    }
    // Runs frames until the launcher has run `runs` times in all.
    static bool RunLauncher(mrv::Host& host, int runs) {
        return host.RunUntil([runs] { return mrv::RoadLog::Count("launcher", "run ") >= runs; }, 5000);
    }
    fs::path DownloadRoot() const { return data_ / "AssetBundles_mrv_h"; }
    fs::path StoredVersion() const { return DownloadRoot() / "res_version_mrv_h.bytes"; }

    struct Line {
        std::string text;
        double time;
    };
    // Milliseconds of the first line starting with `prefix` and the clock when it was written.
    bool Timing(const std::string& prefix, long long& ms, double& at) const {
        for (const auto& l : lines_)
            if (l.text.rfind(prefix, 0) == 0) {
                ms = std::stoll(l.text.substr(prefix.size()));
                at = l.time;
                return true;
            }
        return false;
    }

    static inline fs::path root_;
    static inline int counter_ = 0;
    fs::path data_;
    uint64_t listener_ = 0;
    std::vector<Line> lines_;
};

TEST_F(Boot, StoredVersionAgainstThePackage) {
    struct Case {
        const char* name;
        const char* stored;  // nullptr: no file
        bool keepsDownloads;
        const char* appVersion;
        const char* fileAfter;  // "" : no file
    };
    const Case cases[] = {
        {"first start", nullptr, true, "1.0.0", "1.0.0"},
        {"newer package", "0.9.5", false, "0.9.5", ""},
        {"equal versions", "1.0.0", true, "1.0.0", "1.0.0"},
        {"newer downloads", "1.0.7", true, "1.0.7", "1.0.7"},
        {"unparsable stored", "x.y", true, "x.y", "x.y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        data_ = root_ / ("data-" + std::to_string(++counter_));
        mrv::RoadLog::Clear();
        if (c.stored) Put(StoredVersion(), c.stored);
        Put(DownloadRoot() / "kept.assetbundle", "downloaded earlier");
        auto host = MakeHost();
        host->Start();
        ASSERT_TRUE(RunLauncher(*host, 1));
        EXPECT_EQ(fs::exists(DownloadRoot() / "kept.assetbundle"), c.keepsDownloads);
        EXPECT_EQ(platform::ChannelManager::instance()->appVersion, c.appVersion);
        EXPECT_EQ(fs::exists(StoredVersion()) ? Slurp(StoredVersion()) : "", c.fileAfter);
    }
}

TEST_F(Boot, StartAfterThePackageUpdateStoresTheNewVersion) {
    Put(StoredVersion(), "0.9.5");
    {
        auto host = MakeHost();
        host->Start();
        ASSERT_TRUE(RunLauncher(*host, 1));
        EXPECT_FALSE(fs::exists(StoredVersion()));
    }
    auto host = MakeHost();
    host->Start();
    ASSERT_TRUE(RunLauncher(*host, 2));
    EXPECT_EQ(Slurp(StoredVersion()), "1.0.0");
    EXPECT_EQ(platform::ChannelManager::instance()->appVersion, "1.0.0");
    EXPECT_EQ(AssetBundleManager::ManifestBundleName, "Test");
}

TEST_F(Boot, RestartRunsTheSequenceAgainOnTheSameSingletons) {
    auto host = MakeHost();
    host->Start();
    ASSERT_TRUE(RunLauncher(*host, 1));
    auto& w = host->world();
    auto counts = [&] {
        return std::vector<size_t>{
            w.FindObjectsOfType<LuaManager>().size(),   w.FindObjectsOfType<audio::AudioManager>().size(),
            w.FindObjectsOfType<LoggerHelper>().size(), w.FindObjectsOfType<AssetBundleManager>().size(),
            w.FindObjectsOfType<GameLaunch>().size(),   w.FindObjectsOfType<engine::EventSystem>().size()};
    };
    // The UI's event system too: one, kept across the reloads.
    const std::vector<size_t> once{1, 1, 1, 1, 1, 1};
    EXPECT_EQ(counts(), once);
    auto lua = LuaManager::Instance();

    // The updater's restart: a fresh environment, then the first scene again. The launcher is loaded
    // into the new environment (its count starts over).
    lua->Restart(true);
    EXPECT_FALSE(lua->isStarted);
    w.LoadScene(0);
    ASSERT_TRUE(RunLauncher(*host, 2));
    EXPECT_TRUE(mrv::RoadLog::Has("launcher", "run 1"));
    EXPECT_FALSE(mrv::RoadLog::Has("launcher", "run 2"));
    EXPECT_EQ(counts(), once);
    EXPECT_EQ(LuaManager::Instance().get(), lua.get());
    EXPECT_TRUE(lua->isStarted);
    auto abm = AssetBundleManager::Instance();
    EXPECT_TRUE(
        abm->IsAssetBundleResident(GameLaunch::kLoginBundle) ||
        abm->IsAssetBundleResident(AssetBundleUtility::ConvertAssetBundleMd5Name(GameLaunch::kLoginBundle)));

    // The first scene again while the same environment lives on: the launcher runs again all the same.
    w.LoadScene(0);
    ASSERT_TRUE(RunLauncher(*host, 3));
    EXPECT_TRUE(mrv::RoadLog::Has("launcher", "run 2"));
    EXPECT_EQ(counts(), once);
}

TEST_F(Boot, RestartStopsWhatTheOldScriptsScheduledAndClosesTheirEnvironment) {
    auto host = MakeHost();
    host->Start();
    ASSERT_TRUE(RunLauncher(*host, 1));
    auto lua = LuaManager::Instance();
    // Frame tasks, delayed and repeating calls on a singleton that survives the restart.
    lua->SafeDoString(R"(
        local cs = CS.CoroutineSystem.Instance
        cs:CreatCoroutine(function() while true do CS.mrv.Road.Note("old", "task") coroutine.yield() end end)
        cs:Creat(function()
            while true do CS.mrv.Road.Note("old", "tracked") coroutine.yield() coroutine.yield() end
        end)
        cs:InvokeRepeating("beat", function() CS.mrv.Road.Note("old", "beat") end, 0, 0.05)
        cs:Invoke("later", function() CS.mrv.Road.Note("old", "later") end, 3)
    )");
    ASSERT_TRUE(host->RunUntil([] { return mrv::RoadLog::Count("old", "beat") >= 2; }, 100));
    EXPECT_GT(mrv::RoadLog::Count("old", "task"), 0);
    EXPECT_GT(mrv::RoadLog::Count("old", "tracked"), 0);
    std::weak_ptr<binding::LuaEnv> old = lua->luaEnv;

    lua->Restart(true);
    host->world().LoadScene(0);
    ASSERT_TRUE(RunLauncher(*host, 2));
    const int task = mrv::RoadLog::Count("old", "task");
    const int tracked = mrv::RoadLog::Count("old", "tracked");
    const int beat = mrv::RoadLog::Count("old", "beat");
    host->Run(300, 60, true);  // five seconds of game time: past the delayed call's time too
    EXPECT_EQ(mrv::RoadLog::Count("old", "task"), task);
    EXPECT_EQ(mrv::RoadLog::Count("old", "tracked"), tracked);
    EXPECT_EQ(mrv::RoadLog::Count("old", "beat"), beat);
    EXPECT_FALSE(mrv::RoadLog::Has("old", "later"));
    // Nothing holds the old environment any more: it is closed.
    EXPECT_EQ(lua->RetiredEnvCount(), 0u);
    EXPECT_TRUE(old.expired());
    EXPECT_FALSE(
        CoroutineSystem::Instance()->coroutines.empty());  // the tracked handle stays with its owner, ended
    for (const auto& h : CoroutineSystem::Instance()->coroutines) EXPECT_TRUE(h->isDone());
}

TEST_F(Boot, TimingLinesMeasureTheirStepsOnTheVirtualClock) {
    const double dt = 0.25;  // every frame is a quarter second: the lines must be whole multiples of 250
    auto host = MakeHost(dt);
    host->Start();  // step 0 runs here, at time 0
    ASSERT_TRUE(RunLauncher(*host, 1));
    long long appMs, nameMs, abmMs, luaMs;
    double t1, t2, t3, t7;
    ASSERT_TRUE(Timing("InitAppVersion use ", appMs, t1));
    ASSERT_TRUE(Timing("InitPackageName use ", nameMs, t2));
    ASSERT_TRUE(Timing("AssetBundleManager Initialize use ", abmMs, t3));
    ASSERT_TRUE(Timing("LuaManager StartHotfix use ", luaMs, t7));
    auto ms = [](double s) { return std::llround(s * 1000); };
    EXPECT_EQ(appMs, ms(t1));        // from step 0
    EXPECT_EQ(nameMs, ms(t2 - t1));  // from step 1
    EXPECT_EQ(abmMs, ms(t3 - t2));   // from step 2
    for (long long v : {appMs, nameMs, abmMs, luaMs}) EXPECT_EQ(v % 250, 0) << v;
    EXPECT_GE(appMs, 250);  // a file read ends in a later frame
    // Steps 5 to 7: two bundle loads (a frame each at least), after step 4's one-frame wait.
    EXPECT_GE(luaMs, 500);
    EXPECT_LE(luaMs, ms(t7 - t3 - dt));
}

TEST_F(Boot, UnknownPackageNameStopsTheBootAfterNamingTheManifest) {
    // A package whose name is no channel kind of this build.
    fs::path pkg = root_ / "package-other";
    std::error_code ec;
    fs::remove_all(pkg, ec);
    fs::copy(root_ / "package", pkg, fs::copy_options::recursive);
    Put(pkg / "AssetBundles_mrv/package_name.bytes", "Elsewhere");
    mrv::HostOptions o;
    o.packageDir = pkg.string();
    o.dataDir = data_.string();
    o.virtualClock = true;
    mrv::Host host(o);
    host.world().AddFrameHook(engine::FramePhase::FrameStart,
                              [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); });
    host.Start();
    host.RunUntil([] { return AssetBundleManager::ManifestBundleName == "Elsewhere"; }, 5000);
    host.RunUntil([] { return false; }, 60);
    EXPECT_EQ(AssetBundleManager::ManifestBundleName, "Elsewhere");
    EXPECT_EQ(mrv::RoadLog::Count("launcher", "run "), 0);
    bool reported = false;
    for (const auto& l : lines_) reported = reported || l.text.find("Elsewhere") != std::string::npos;
    EXPECT_TRUE(reported);
    AssetBundleManager::ManifestBundleName = "Test";
}

}  // namespace
