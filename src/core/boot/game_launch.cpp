/*
 * Brings the game up as one coroutine: version, package name, asset bundles, SDK, Lua, then the
 * login and script bundles, and last the launcher script. Each step suspends until its work is
 * done, so later steps can rely on the earlier ones. Awake starts the coroutine and sets up audio
 * and fonts while it waits. The time stamp and the current bundle loader are members shared
 * between steps, so only one run per object fits at a time.
 */
#include "core/boot/game_launch.h"

#include <cmath>

#include "assetbundles/asset_bundle_manager.h"
#include "assetbundles/asset_bundle_utility.h"
#include "audio/audio_manager.h"
#include "core/game_utility.h"
#include "core/logger_helper.h"
#include "engine/application.h"
#include "engine/debug.h"
#include "engine/string_format.h"
#include "engine/time.h"
#include "engine/web_request.h"
#include "kit/ui_toolkit/object_factory.h"
#include "kit/ui_toolkit/ui_config.h"
#include "lua/lua_manager.h"
#include "platform/channel_manager.h"
#include "platform/sdk_manager.h"
#include "update/build_utils.h"

namespace {
constexpr const char* kPackagedVersionFile = "res_version_mrv.bytes";
constexpr const char* kStoredVersionFile = "res_version_mrv_h.bytes";
constexpr const char* kPackageNameFile = "package_name.bytes";
}  // namespace

void GameLaunch::Awake() {
    StartCoroutine(StartGame());  // step 0 runs now, before the lines below
    // StartGame calls Startup again in its step 5, so Startup has to bear repeated calls.
    AudioManager::Instance()->Startup();

    namespace ui = kit::ui;
    ui::FontManager::RegisterFont(std::make_shared<ui::Font>("lumeta"), "lumeta");
    auto simli = std::make_shared<ui::Font>("SIMLI");
    ui::FontManager::RegisterFont(simli, "SIMLI");
    // Both names lead to the same font object, so text asking for either gets the same face.
    ui::FontManager::RegisterFont(simli, "LiSu");
    ui::UIConfig::defaultFont = "lumeta";
    ui::UIConfig::loaderErrorSign = "ui://Common/ImgMissing";
}

void GameLaunch::RecordTimeStamp() { timeStamp_ = engine::Time::realtimeSinceStartupAsDouble(); }

// Prints whole milliseconds since the last stamp, rounded down: 32.9999999 is printed as 33, while
// 32.9 is printed as 32.
void GameLaunch::TimingLine(const char* format) const {
    double ms = (engine::Time::realtimeSinceStartupAsDouble() - timeStamp_) * 1000.0;
    // The virtual clock sums frame deltas: a hair of rounding must not drop a whole millisecond.
    long long whole = static_cast<long long>(std::floor(ms + 1e-6));
    engine::Debug::Log(engine::Format(format, whole));
}

engine::Task GameLaunch::StartGame() {
    // 0
    engine::Application::SetRunInBackground(true);
    engine::Screen::SetSleepTimeout(engine::SleepTimeout::NeverSleep);
    LoggerHelper::Instance()->Startup();
    RecordTimeStamp();
    co_await InitAppVersion();

    // 1
    TimingLine("InitAppVersion use {0}ms");
    RecordTimeStamp();
    // This sets the manifest bundle name before the manager's Initialize. It also requests a file
    // through that manager, so such requests have to work before Initialize.
    co_await InitPackageName();

    // 2
    TimingLine("InitPackageName use {0}ms");
    RecordTimeStamp();
    co_await AssetBundleManager::Instance()->Initialize();

    // 3: the stamp of step 2 stays
    TimingLine("AssetBundleManager Initialize use {0}ms");
    co_await SDK::SDKManager::Instance()->Initialize();

    // 4
    LuaManager::Instance()->Startup();
    luaManagerIsStartUp = true;
    co_await engine::WaitUntil{[this] { return luaManagerIsStartUp; }};

    // 5
    AudioManager::Instance()->Startup();
    RecordTimeStamp();
    auto abm = AssetBundleManager::Instance();
    abm->SetAssetBundleResident(kLoginBundle, true);
    loader_ = abm->LoadAssetBundleAsync(kLoginBundle, true);
    // A null loader counts as finished, so the launch goes on without the bundle instead of
    // waiting forever. The condition reads the member afresh at each test.
    co_await engine::WaitUntil{[this] { return !loader_ || loader_->IsDone(); }};

    // 6
    if (loader_) {
        // The bundle name is read from the loader, so this has to come before Dispose.
        AssetBundleManager::Instance()->AddAssetbundleAssetsCache(loader_->assetbundleName);
        loader_->Dispose();
    }
    std::string scriptBundle = LuaManager::Instance()->AssetbundleName();
    AssetBundleManager::Instance()->SetAssetBundleResident(scriptBundle, true);
    // Replaces the disposed login loader, which is why step 6 needs no reset of its own.
    loader_ = AssetBundleManager::Instance()->LoadAssetBundleAsync(scriptBundle, true);
    co_await engine::WaitUntil{[this] { return !loader_ || loader_->IsDone(); }};

    // 7
    if (loader_) {
        AssetBundleManager::Instance()->AddAssetbundleAssetsCache(loader_->assetbundleName);
        loader_->Dispose();
        loader_.reset();
    }
    // The stamp dates from before the login bundle, so this time covers both bundle loads but not
    // the launcher script run below.
    TimingLine("LuaManager StartHotfix use {0}ms");
    RecordTimeStamp();
    auto lua = LuaManager::Instance();
    if (lua->isStarted) {
        lua->ReloadScript(kLauncherModule);
    } else {
        // Set before the load, so code run by the launcher module already sees it as true.
        lua->isStarted = true;
        lua->LoadScript(kLauncherModule);
    }
}

// Settles which version this run reports. With no stored version and a packaged 1.2, 1.2 is
// written to the persistent folder and becomes appVersion; with a stored version, that one is
// reported, whether or not the package is newer.
engine::Task GameLaunch::InitAppVersion() {
    auto request = engine::WebRequest::Get(AssetBundleUtility::GetAssetsFilePath(kPackagedVersionFile));
    request->SendWebRequest();
    co_await engine::WaitUntil{[request] { return request->isDone(); }};

    // A failed read passes on whatever text the request has (none): nothing is checked here.
    std::string packaged = request->text();
    request->Dispose();
    std::string storedPath = AssetBundleUtility::GetPersistentDataPath(kStoredVersionFile);
    // A file that is missing or cannot be read gives an empty string and is treated like a first
    // start.
    std::string stored = GameUtility::SafeReadAllText(storedPath).value_or("");
    if (!stored.empty() && BuildUtils::CheckIsNewVersion(stored, packaged)) {
        // The package is newer than the downloaded content: drop all of it. The old version still names
        // this run; the next start stores the packaged one.
        GameUtility::SafeDeleteDir(AssetBundleUtility::GetPersistentDataPath());
    } else if (stored.empty()) {
        GameUtility::SafeWriteAllText(storedPath, packaged);
        stored = packaged;
    }
    GameChannel::ChannelManager::instance()->appVersion = stored;
}

// Reads the package name and hands it to both the bundle manager and the channel manager. Without
// a requester the name is empty, and both still receive it.
engine::Task GameLaunch::InitPackageName() {
    auto requester = AssetBundleManager::Instance()->RequestAssetFileAsync(kPackageNameFile, true);
    co_await engine::WaitUntil{[requester] { return !requester || requester->IsDone(); }};

    // The text is copied out first, because the requester is disposed and recycled below and must
    // not be used after that.
    std::string packageName = requester ? requester->text() : std::string();
    if (requester) {
        requester->Dispose();
        ResourceWebRequester::Recycle(requester);
    }
    AssetBundleManager::ManifestBundleName = packageName;
    GameChannel::ChannelManager::instance()->Init(packageName);
}
