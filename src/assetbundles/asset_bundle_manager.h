#pragma once
// The one place through which bundles and the assets inside them are loaded: catalogues, bundle and
// asset caches, in-flight reference counts, resident bundles, and the per-frame processing of the web
// requesters (at most three bundle files at a time), bundle loaders and asset loaders.
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "assetbundles/asset_async_loader.h"
#include "assetbundles/asset_bundle_async_loader.h"
#include "assetbundles/assets_path_mapping.h"
#include "assetbundles/delta_catalogue.h"
#include "assetbundles/installed_digests.h"
#include "assetbundles/manifest.h"
#include "assetbundles/res_map.h"
#include "assetbundles/resource_web_requester.h"
#include "core/mono_singleton.h"
#include "engine/bundle/asset_bundle.h"
#include "engine/frame/frame_task.h"

class AssetBundleManager : public MonoSingleton<AssetBundleManager> {
  public:
    static constexpr int MAX_ASSETBUNDLE_CREATE_NUM = 3;
    static std::string ManifestBundleName;
    // Development runs (a source folder, mrv script, mrv test): a path the assets map does not know gets a
    // warning naming it, so a typo is found; a shipped game stays silent, as its scripts expect.
    static bool reportUnknownAssetPaths;

    using AssetRef = engine::Ref<engine::Object>;
    using BundleRef = engine::Ref<engine::AssetBundle>;
    using AssetCallback = std::function<void(AssetRef)>;

    // ---- start-up and shut-down
    engine::Task Initialize();
    // Waits for running work up to a time limit, then empties the tables whether or not that work
    // has ended.
    engine::Task Cleanup();
    // Null until Initialize has started. The manager owns the object and a later Initialize
    // replaces it, so don't hold the pointer across frames.
    Manifest* curManifest() { return manifest.get(); }
    std::string DownloadUrl() const;
    bool IsProsessRunning() const;

    // ---- bundles
    std::shared_ptr<BaseAssetBundleAsyncLoader> LoadAssetBundleAsync(std::string assetbundleName,
                                                                     bool convertName = true);
    bool CreateAssetBundleAsync(const std::string& assetbundleName);
    void SetAssetBundleResident(std::string_view assetbundleName, bool resident);
    bool IsAssetBundleResident(const std::string& assetbundleName) const;
    bool IsAssetBundleLoaded(const std::string& assetbundleName) const;
    BundleRef GetAssetBundleCache(const std::string& assetbundleName) const;
    void AddAssetBundleCache(const std::string& assetbundleName, BundleRef assetbundle);
    void RemoveAssetBundleCache(const std::string& assetbundleName);

    int GetReferenceCount(const std::string& name) const;
    int IncreaseReferenceCount(const std::string& name);
    int DecreaseReferenceCount(const std::string& name);

    bool UnloadAssetBundle(const std::string& assetbundleName, bool unloadResident = false,
                           bool unloadAllLoadedObjects = false);
    void UnloadAssetBundleDependencies(const std::string& assetbundleName);
    bool TryUnloadAssetBundle(const std::string& assetbundleName, bool unloadAllLoadedObjects = false);
    void UnloadUnusedAssetBundles(bool unloadResident = false, bool unloadAllLoadedObjects = false);

    std::shared_ptr<ResourceWebRequester> GetAssetBundleAsyncCreater(
        const std::string& assetbundleName) const;
    // True when the last fetch of this bundle file failed (no file, bad bytes); cleared when it is queued
    // again.
    bool HasAssetBundleFailed(const std::string& assetbundleName) const;
    // Wakes `loader` once the bundle lands in the cache or its fetch fails (loaders are not polled).
    void WakeWhenSettled(const std::string& assetbundleName,
                         const std::shared_ptr<AssetBundleAsyncLoader>& loader);

    // ---- assets
    bool MapAssetPath(std::string_view assetPath, std::string& assetbundleName, std::string& assetName) const;
    // Gives empty text for an unmapped path, where GetAssetBundleName gives an empty optional; use
    // the latter if the difference matters.
    std::string getAbName(std::string_view assetPath) const;
    std::optional<std::string> GetAssetBundleName(std::string_view assetName) const;
    // Returns null for an unmapped path, and `cb` is then not called, so check the result rather
    // than wait for the callback. `assetType` has no effect on the load.
    std::shared_ptr<BaseAssetAsyncLoader> LoadAssetAsyncWithCallBack(std::string_view assetPath,
                                                                     std::string_view assetType,
                                                                     AssetCallback cb);
    std::shared_ptr<BaseAssetAsyncLoader> LoadAssetAsync(std::string_view assetPath,
                                                         std::string_view assetType = {});
    // Reads each mapped asset of an already cached bundle within the call, so the cost falls on
    // the current frame. Does nothing if the bundle is not cached.
    void AddAssetbundleAssetsCache(const std::string& assetbundleName);
    bool IsAssetLoaded(const std::string& assetName) const;
    AssetRef GetAssetCache(const std::string& assetName) const;
    void AddAssetCache(const std::string& assetName, AssetRef asset);
    void RemoveAsset(const std::string& assetName);
    void ClearAssetsCache();
    void ResetShader(const AssetRef&) {}

    // ---- single files (the caller owns the requester; see ResourceWebRequester)
    std::shared_ptr<ResourceWebRequester> RequestAssetBundleAsync(const std::string& assetbundleName);
    // With `streamingAssetsOnly` the package copy is read even if a downloaded copy exists.
    std::shared_ptr<ResourceWebRequester> RequestAssetFileAsync(const std::string& filePath,
                                                                bool streamingAssetsOnly = false);
    std::shared_ptr<ResourceWebRequester> DownloadWebResourceAsync(const std::string& url);
    // `ex_url`: none -> the URL is `filePath` alone; "" -> the update server's resource address.
    std::shared_ptr<ResourceWebRequester> DownloadAssetFileAsync(const std::string& filePath,
                                                                 const std::optional<std::string>& ex_url);
    // Behaves exactly like DownloadAssetFileAsync: both queue the same kind of request, keyed by
    // `filePath`.
    std::shared_ptr<ResourceWebRequester> DownloadAssetBundleAsync(const std::string& filePath,
                                                                   const std::optional<std::string>& ex_url);
    // The two New... variants build a requester without queueing it, so there is no check for a
    // repeated name and the manager keeps no reference.
    std::shared_ptr<ResourceWebRequester> NewDownloadAssetFileAsync(const std::string& filePath,
                                                                    const std::optional<std::string>& ex_url);
    std::shared_ptr<ResourceWebRequester> NewDownloadAssetBundleAsync(
        const std::string& filePath, const std::optional<std::string>& ex_url);

    // One pass of the per-frame processing (the engine calls it through Update).
    void Update() override;

    // ---- tables (read by loaders, updaters and tests)
    std::unique_ptr<Manifest> manifest;
    std::unique_ptr<AssetsPathMapping> assetsPathMapping;
    std::unordered_set<std::string> assetbundleResident;
    std::unordered_map<std::string, BundleRef> assetbundlesCaching;
    std::unordered_map<std::string, int> assetbundleRefCount;
    std::unordered_map<std::string, AssetRef> assetsCaching;
    std::unordered_map<std::string, std::shared_ptr<ResourceWebRequester>> webRequesting;
    std::deque<std::shared_ptr<ResourceWebRequester>> webRequesterQueue;
    std::vector<std::shared_ptr<ResourceWebRequester>> prosessingWebRequester;
    std::vector<std::shared_ptr<AssetBundleAsyncLoader>> prosessingAssetBundleAsyncLoader;
    std::vector<std::shared_ptr<AssetAsyncLoader>> prosessingAssetAsyncLoader;
    mrv::ResMap local_res_map;
    mrv::ResMap host_res_map;
    // Size and XXH3 of the installed files checked so far (read at Initialize).
    mrv::InstalledDigests installedDigests;
    // The server's catalogue of smaller forms, fetched with host_res_map (empty when the server has none).
    mrv::DeltaCatalogue host_delta_catalogue;

  private:
    struct Creating {
        std::shared_ptr<ResourceWebRequester> requester;
        std::shared_ptr<engine::AssetBundleCreateRequest> request;
        std::optional<std::string> installedPath;
        std::shared_ptr<std::optional<mrv::InstalledDigest>> verified;
    };
    void FinishRequester(const std::shared_ptr<ResourceWebRequester>& r);
    // A damaged installed file: forgotten (installed_file_check.h), then read again from the package.
    void Repair(const std::shared_ptr<ResourceWebRequester>& r, const std::string& path,
                const std::string& why);
    void PollCreations();
    std::shared_ptr<ResourceWebRequester> QueueRequester(std::string name, std::string url, bool noCache);
    std::shared_ptr<ResourceWebRequester> MakeDownload(const std::string& filePath,
                                                       const std::optional<std::string>& ex_url, bool queue);
    void Settled(const std::string& name);
    std::vector<Creating> creating_;
    std::unordered_set<std::string> failed_;
    std::unordered_map<std::string, std::vector<std::weak_ptr<AssetBundleAsyncLoader>>> waiters_;
};
