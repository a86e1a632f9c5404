// Start-up, shut-down, the asset cache and the single-file requests of AssetBundleManager.
#include <algorithm>

#include "assetbundles/asset_bundle_manager.h"
#include "assetbundles/asset_bundle_utility.h"
#include "core/logger.h"
#include "core/safe_name.h"
#include "core/setting.h"
#include "engine/assets/text_asset.h"
#include "engine/frame/time.h"

namespace {
constexpr float kCleanupWaitSeconds = 10.0f;

// Ends a request: the requester is disposed first and only then handed to Recycle, so callers take
// its bundle, text or error out beforehand. A null requester, which a refused request yields, is
// accepted.
void Release(const std::shared_ptr<ResourceWebRequester>& r) {
    if (!r) return;
    r->Dispose();
    ResourceWebRequester::Recycle(r);
}

// Turns a failed request into log text. The cases are tested from the outside in: no requester,
// then its own error, then an empty body, and last a body that arrived but gave no bundle. For
// res_map.txt only the first two can occur, because Initialize asks for a reason there only when
// the requester is null or has an error.
std::string Why(const std::shared_ptr<ResourceWebRequester>& r) {
    if (!r) return "no request";
    if (auto e = r->error()) return *e;
    return r->bytes().empty() ? "empty file" : "not a bundle";
}
}  // namespace

std::string AssetBundleManager::DownloadUrl() const {
    return Setting::SERVER_RESOURCE_ADDR;
}

// ---- start-up and shut-down

engine::Task AssetBundleManager::Initialize() {
    engine::Ref<AssetBundleManager> self = SelfRef<AssetBundleManager>();  // kept alive while the task runs
    // A second run starts with a fresh manifest but keeps an existing path mapping, whose contents
    // are replaced only once the map text below has been loaded.
    manifest = std::make_unique<Manifest>();
    if (!assetsPathMapping) assetsPathMapping = std::make_unique<AssetsPathMapping>();

    // The three reads run one after another, each polled once per frame until done. The request
    // functions return null for a refused or already queued name, so the loops and the result
    // checks below test r first.
    std::shared_ptr<ResourceWebRequester> r = RequestAssetBundleAsync(manifest->AssetbundleName);
    while (r && !r->IsDone()) co_await engine::NextFrame{};
    {
        BundleRef bundle = r ? r->assetbundle() : BundleRef{};
        if (!bundle)
            Logger::LogError("Initialize: manifest bundle {0} could not be read ({1})",
                             manifest->AssetbundleName, Why(r));
        manifest->LoadFromAssetbundle(bundle);
        if (bundle) bundle->Unload(false);
        // The bundle came from r, so the requester is released only after the manifest has been
        // read.
        Release(r);
    }

    r = RequestAssetBundleAsync(assetsPathMapping->AssetbundleName);
    while (r && !r->IsDone()) co_await engine::NextFrame{};
    {
        BundleRef bundle = r ? r->assetbundle() : BundleRef{};
        if (!bundle) {
            Logger::LogError("Initialize: assets map bundle {0} could not be read ({1})",
                             assetsPathMapping->AssetbundleName, Why(r));
        } else if (auto text = bundle->LoadAsset(assetsPathMapping->AssetName).As<engine::TextAsset>()) {
            assetsPathMapping->Initialize(text->text());
        } else {
            Logger::LogError("Initialize: assets map bundle {0} holds no {1}",
                             assetsPathMapping->AssetbundleName, assetsPathMapping->AssetName);
        }
        // The text has already been parsed into the mapping, so nothing here still needs the
        // bundle or its text asset.
        if (bundle) bundle->Unload(true);
        Release(r);
    }

    r = RequestAssetFileAsync("res_map.txt", false);
    while (r && !r->IsDone()) co_await engine::NextFrame{};
    // Cleared before the result is examined, so a failed read leaves no entries from an earlier
    // run. The digest record is loaded whether or not the map could be read.
    local_res_map.Clear();
    installedDigests.Load(AssetBundleUtility::GetPersistentDataPath(mrv::InstalledDigests::kFileName));
    if (!r || r->error()) {
        Logger::LogError("Initialize: res_map.txt could not be read ({0})", Why(r));
    } else {
        std::string error;
        if (!mrv::ReadResMap(r->text(), local_res_map, &error))
            Logger::LogError("Initialize: res_map.txt: {0}", error);
    }
    Release(r);
}

// Waits for running work, but at most kCleanupWaitSeconds of engine time; after that it releases
// everything even if work is still going on. Cached assets are dropped before the bundles they
// came from are unloaded, and the reference counts, resident marks and failure records go last, so
// that none outlives its bundle entry.
engine::Task AssetBundleManager::Cleanup() {
    engine::Ref<AssetBundleManager> self = SelfRef<AssetBundleManager>();
    const float start = engine::Time::time();
    while (IsProsessRunning() && engine::Time::time() - start <= kCleanupWaitSeconds)
        co_await engine::NextFrame{};
    ClearAssetsCache();
    for (auto& [name, bundle] : assetbundlesCaching)
        if (bundle) bundle->Unload(false);
    assetbundlesCaching.clear();
    assetbundleRefCount.clear();
    assetbundleResident.clear();
    failed_.clear();
}

// ---- assets

bool AssetBundleManager::MapAssetPath(std::string_view assetPath, std::string& assetbundleName,
                                      std::string& assetName) const {
    // Without a mapping both outputs are emptied, so a caller that ignores the result does not go
    // on with names from an earlier call.
    if (!assetsPathMapping) {
        assetbundleName.clear();
        assetName.clear();
        return false;
    }
    return assetsPathMapping->MapAssetPath(assetPath, assetbundleName, assetName);
}

// An absent result becomes an empty string; callers that must tell the two apart use
// GetAssetBundleName.
std::string AssetBundleManager::getAbName(std::string_view assetPath) const {
    return GetAssetBundleName(assetPath).value_or(std::string());
}

std::optional<std::string> AssetBundleManager::GetAssetBundleName(std::string_view assetName) const {
    if (!assetsPathMapping) return std::nullopt;
    return assetsPathMapping->GetAssetBundleName(assetName);
}

// Resolves the path, then registers and starts a loader for it. The second parameter, the asset
// type, is ignored. For an unmapped path the result is null and cb is dropped without being
// called, so callers must test the result rather than wait for the callback.
std::shared_ptr<BaseAssetAsyncLoader> AssetBundleManager::LoadAssetAsyncWithCallBack(
    std::string_view assetPath, std::string_view, AssetCallback cb) {
    std::string bundleName, assetName;
    if (!MapAssetPath(assetPath, bundleName, assetName)) {
        if (reportUnknownAssetPaths)
            Logger::LogWarning(
                "no asset \"{0}\" in the assets map: nothing is loaded (paths are relative to "
                "AssetsPackage/ and name the file with its extension)",
                std::string(assetPath));
        return nullptr;
    }
    std::shared_ptr<AssetAsyncLoader> loader = AssetAsyncLoader::Get();
    // The list is searched first so that a loader object Get hands out again is not entered twice.
    if (std::find(prosessingAssetAsyncLoader.begin(), prosessingAssetAsyncLoader.end(), loader) ==
        prosessingAssetAsyncLoader.end())
        prosessingAssetAsyncLoader.push_back(loader);
    loader->Init(std::move(assetName), std::move(bundleName), std::move(cb));
    return loader;
}

std::shared_ptr<BaseAssetAsyncLoader> AssetBundleManager::LoadAssetAsync(std::string_view assetPath,
                                                                         std::string_view assetType) {
    return LoadAssetAsyncWithCallBack(assetPath, assetType, nullptr);
}

// Loads the assets the map lists for a bundle that is already cached, and does nothing when the
// bundle or the mapping is missing. Entries are keyed by package path but loaded by full path:
// "UI/a.prefab" is the key, "Assets/AssetsPackage/UI/a.prefab" the name looked up in the bundle.
// An existing entry is overwritten.
void AssetBundleManager::AddAssetbundleAssetsCache(const std::string& assetbundleName) {
    BundleRef bundle = GetAssetBundleCache(assetbundleName);
    if (!bundle || !assetsPathMapping) return;
    for (const auto& path : assetsPathMapping->GetAllAssetNames(assetbundleName))
        assetsCaching[path] = bundle->LoadAsset(AssetBundleUtility::PackagePathToAssetsPath(path));
}

bool AssetBundleManager::IsAssetLoaded(const std::string& assetName) const {
    auto it = assetsCaching.find(assetName);
    // A key can be present with an empty reference, for instance after a load that gave nothing;
    // both this and GetAssetCache count that as not loaded.
    return it != assetsCaching.end() && static_cast<bool>(it->second);
}

AssetBundleManager::AssetRef AssetBundleManager::GetAssetCache(const std::string& assetName) const {
    auto it = assetsCaching.find(assetName);
    if (it == assetsCaching.end() || !it->second) return {};
    return it->second;
}

void AssetBundleManager::AddAssetCache(const std::string& assetName, AssetRef asset) {
    assetsCaching[assetName] = std::move(asset);
}

void AssetBundleManager::RemoveAsset(const std::string& assetName) {
    assetsCaching.erase(assetName);
}

void AssetBundleManager::ClearAssetsCache() {
    assetsCaching.clear();
}

// ---- single files

std::shared_ptr<ResourceWebRequester> AssetBundleManager::QueueRequester(std::string name, std::string url,
                                                                         bool plain) {
    // One request per name at a time: a second one gets null, not the requester already under way,
    // so callers cannot share a request by asking twice.
    if (webRequesting.contains(name)) {
        Logger::LogError("A request for {0} is already queued", name);
        return nullptr;
    }
    std::shared_ptr<ResourceWebRequester> r = ResourceWebRequester::Get();
    r->Init(name, std::move(url), plain);
    // The name is moved away here, so Init has to come before this line. The requester is entered
    // in both containers, the map for the duplicate test and the queue for its turn.
    webRequesting[std::move(name)] = r;
    webRequesterQueue.push_back(r);
    return r;
}

std::shared_ptr<ResourceWebRequester> AssetBundleManager::RequestAssetBundleAsync(
    const std::string& assetbundleName) {
    if (!mrv::IsSafeRelativeName(assetbundleName)) {
        Logger::LogError("Refused file name outside the bundle folders: {0}", assetbundleName);
        return nullptr;
    }
    // The URL is settled at this moment: a copy in the download root wins over the packaged one,
    // and a file installed later does not affect a request already queued.
    return QueueRequester(assetbundleName, AssetBundleUtility::GetAssetBundleFileUrl(assetbundleName), true);
}

std::shared_ptr<ResourceWebRequester> AssetBundleManager::RequestAssetFileAsync(const std::string& filePath,
                                                                                bool streamingAssetsOnly) {
    if (!mrv::IsSafeRelativeName(filePath)) {
        Logger::LogError("Refused file name outside the bundle folders: {0}", filePath);
        return nullptr;
    }
    // With streamingAssetsOnly the packaged file is read even when a newer copy lies in the
    // download root.
    std::string url = streamingAssetsOnly ? AssetBundleUtility::GetStreamingAssetsFilePath(filePath)
                                          : AssetBundleUtility::GetAssetBundleFileUrl(filePath);
    return QueueRequester(filePath, std::move(url), true);
}

std::shared_ptr<ResourceWebRequester> AssetBundleManager::DownloadWebResourceAsync(const std::string& url) {
    // The URL doubles as the request name, so the same URL cannot be queued twice at once.
    return QueueRequester(url, url, true);
}

// Shared by the four download functions below, which differ only in the queue flag. Null means
// that no base address is set or, when queueing, that the name is already in use.
std::shared_ptr<ResourceWebRequester> AssetBundleManager::MakeDownload(
    const std::string& filePath, const std::optional<std::string>& ex_url, bool queue) {
    // The base is required even when ex_url supplies the whole prefix.
    const std::string base = DownloadUrl();
    if (base.empty()) {
        Logger::LogError("You should set download url first!!!");
        return nullptr;
    }
    // Three cases for filePath "a.txt": no ex_url gives "a.txt" itself, an empty ex_url gives the
    // base followed by "a.txt", and ex_url "x/" gives "x/a.txt". No separator is inserted, so a
    // prefix must bring its own trailing slash.
    std::string url = !ex_url ? filePath : (ex_url->empty() ? base : *ex_url) + filePath;
    if (queue) return QueueRequester(filePath, std::move(url), true);
    // This requester enters neither webRequesting nor the queue, so the duplicate test does not
    // cover it and the caller holds the reference returned here.
    std::shared_ptr<ResourceWebRequester> r = ResourceWebRequester::Get();
    r->Init(filePath, std::move(url), true);
    return r;
}

std::shared_ptr<ResourceWebRequester> AssetBundleManager::DownloadAssetFileAsync(
    const std::string& filePath, const std::optional<std::string>& ex_url) {
    return MakeDownload(filePath, ex_url, true);
}

std::shared_ptr<ResourceWebRequester> AssetBundleManager::DownloadAssetBundleAsync(
    const std::string& filePath, const std::optional<std::string>& ex_url) {
    return MakeDownload(filePath, ex_url, true);
}

std::shared_ptr<ResourceWebRequester> AssetBundleManager::NewDownloadAssetFileAsync(
    const std::string& filePath, const std::optional<std::string>& ex_url) {
    return MakeDownload(filePath, ex_url, false);
}

std::shared_ptr<ResourceWebRequester> AssetBundleManager::NewDownloadAssetBundleAsync(
    const std::string& filePath, const std::optional<std::string>& ex_url) {
    return MakeDownload(filePath, ex_url, false);
}
