#include "host/game_launch.h"

#include <cmath>

#include "assetbundles/asset_bundle_manager.h"
#include "assetbundles/asset_bundle_utility.h"
#include "audio/audio_manager.h"
#include "core/game_utility.h"
#include "core/logger_helper.h"
#include "engine/app/application.h"
#include "engine/base/debug.h"
#include "engine/base/string_format.h"
#include "engine/frame/frame_trace.h"
#include "engine/frame/time.h"
#include "engine/scene/world.h"
#include "engine/web/web_request.h"
#include "kit/ui_toolkit/object_factory.h"
#include "kit/ui_toolkit/ui_config.h"
#include "lua/lua_manager.h"
#include "platform/channel_manager.h"
#include "platform/sdk_manager.h"
#include "ui/my_g_loader.h"
#include "update/build_utils.h"

namespace {
constexpr const char* kPackagedVersionFile = "res_version_mrv.bytes";
constexpr const char* kStoredVersionFile = "res_version_mrv_h.bytes";
constexpr const char* kPackageNameFile = "package_name.bytes";
}  // namespace

void GameLaunch::Awake() {
    StartCoroutine(StartGame());  // step 0 runs now, before the lines below
    audio::AudioManager::Instance()->Startup();

    namespace ui = kit::ui;
    ui::FontManager::RegisterFont(std::make_shared<ui::Font>("lumeta"), "lumeta");
    auto simli = std::make_shared<ui::Font>("SIMLI");
    ui::FontManager::RegisterFont(simli, "SIMLI");
    ui::FontManager::RegisterFont(simli, "LiSu");
    ui::UIConfig::defaultFont = "lumeta";
    ui::ObjectFactory::SetLoaderExtension<MyGLoader>();
    ui::UIConfig::loaderErrorSign = "ui://Common/ImgMissing";
}

void GameLaunch::RecordTimeStamp() {
    timeStamp_ = engine::Time::realtimeSinceStartupAsDouble();
    if (engine::World* w = engine::World::current(); w && w->tracer() && !bootSpan_)
        bootSpan_ = w->tracer()->AsyncBegin("boot step", "boot");
}

void GameLaunch::TimingLine(const char* format) {
    double ms = (engine::Time::realtimeSinceStartupAsDouble() - timeStamp_) * 1000.0;
    // The virtual clock sums frame deltas: a hair of rounding must not drop a whole millisecond.
    long long whole = static_cast<long long>(std::floor(ms + 1e-6));
    engine::Debug::Log(engine::Format(format, whole));
    // The span of the step, named as its line ("InitAppVersion"); a step measured from an earlier stamp
    // has no span of its own.
    if (engine::World* w = engine::World::current(); w && w->tracer() && bootSpan_) {
        std::string_view name(format);
        w->tracer()->AsyncEnd(bootSpan_, name.substr(0, name.find(" use ")));
        bootSpan_ = 0;
    }
}

// The waits are plain loops over NextFrame: no lambdas or other temporaries inside co_await (GCC 12
// mishandles their captures in coroutine frames).
engine::Task GameLaunch::StartGame() {
    // 0
    engine::Application::SetRunInBackground(true);
    engine::Screen::SetSleepTimeout(engine::SleepTimeout::NeverSleep);
    LoggerHelper::Instance()->Startup();
    RecordTimeStamp();
    engine::Task appVersion = InitAppVersion();
    co_await std::move(appVersion);

    // 1
    TimingLine("InitAppVersion use {0}ms");
    RecordTimeStamp();
    engine::Task packageName = InitPackageName();
    co_await std::move(packageName);

    // 2
    TimingLine("InitPackageName use {0}ms");
    RecordTimeStamp();
    engine::Task bundles = AssetBundleManager::Instance()->Initialize();
    co_await std::move(bundles);

    // 3: the stamp of step 2 stays
    TimingLine("AssetBundleManager Initialize use {0}ms");
    engine::Task sdk = platform::SDKManager::Instance()->Initialize();
    co_await std::move(sdk);

    // 4
    LuaManager::Instance()->Startup();
    luaManagerIsStartUp = true;
    do co_await engine::NextFrame{};  // checked from the next frame on
    while (!luaManagerIsStartUp);

    // 5
    audio::AudioManager::Instance()->Startup();
    RecordTimeStamp();
    auto abm = AssetBundleManager::Instance();
    abm->SetAssetBundleResident(kLoginBundle, true);
    loader_ = abm->LoadAssetBundleAsync(kLoginBundle, true);
    while (loader_ && !loader_->IsDone()) co_await engine::NextFrame{};

    // 6
    if (loader_) {
        AssetBundleManager::Instance()->AddAssetbundleAssetsCache(loader_->assetbundleName);
        loader_->Dispose();
    }
    std::string scriptBundle = LuaManager::Instance()->AssetbundleName();
    AssetBundleManager::Instance()->SetAssetBundleResident(scriptBundle, true);
    loader_ = AssetBundleManager::Instance()->LoadAssetBundleAsync(scriptBundle, true);
    while (loader_ && !loader_->IsDone()) co_await engine::NextFrame{};

    // 7
    if (loader_) {
        AssetBundleManager::Instance()->AddAssetbundleAssetsCache(loader_->assetbundleName);
        loader_->Dispose();
        loader_.reset();
    }
    TimingLine("LuaManager StartHotfix use {0}ms");
    RecordTimeStamp();
    auto lua = LuaManager::Instance();
    if (lua->isStarted) {
        lua->ReloadScript(kLauncherModule);
    } else {
        lua->isStarted = true;
        lua->LoadScript(kLauncherModule);
    }
}

engine::Task GameLaunch::InitAppVersion() {
    auto request = engine::WebRequest::Get(AssetBundleUtility::GetAssetsFilePath(kPackagedVersionFile));
    request->SendWebRequest();
    while (!request->isDone()) co_await engine::NextFrame{};

    // A failed read passes on whatever text the request has (none): nothing is checked here.
    std::string packaged = request->text();
    request->Dispose();
    std::string storedPath = AssetBundleUtility::GetPersistentDataPath(kStoredVersionFile);
    std::string stored = GameUtility::SafeReadAllText(storedPath).value_or("");
    if (!stored.empty() && BuildUtils::CheckIsNewVersion(stored, packaged)) {
        // The package is newer than the downloaded content: drop all of it. The old version still names
        // this run; the next start stores the packaged one.
        GameUtility::SafeDeleteDir(AssetBundleUtility::GetPersistentDataPath());
    } else if (stored.empty()) {
        GameUtility::SafeWriteAllText(storedPath, packaged);
        stored = packaged;
    }
    platform::ChannelManager::instance()->appVersion = stored;
}

engine::Task GameLaunch::InitPackageName() {
    auto requester = AssetBundleManager::Instance()->RequestAssetFileAsync(kPackageNameFile, true);
    while (requester && !requester->IsDone()) co_await engine::NextFrame{};

    std::string packageName = requester ? requester->text() : std::string();
    if (requester) {
        requester->Dispose();
        ResourceWebRequester::Recycle(requester);
    }
    AssetBundleManager::ManifestBundleName = packageName;
    platform::ChannelManager::instance()->Init(packageName);
}
