/*
 * Takes one asset from request to callback in steps, and the member that is set, assetbundleLoader
 * or assetBundleRequest, tells Update what is being waited for. Init finishes at once when the
 * asset is at hand, otherwise it sets one of the two. Update then moves from the bundle to the
 * asset read and on to Finish, which runs the callback. Dispose puts the object back in the pool,
 * so an object from Get needs a new Init before use.
 */
#include "assetbundles/asset_async_loader.h"

#include "assetbundles/asset_bundle_manager.h"
#include "assetbundles/asset_bundle_utility.h"

std::shared_ptr<AssetAsyncLoader> AssetAsyncLoader::Get() {
    return mrv::OperationPool<AssetAsyncLoader>::Get();
}

void AssetAsyncLoader::Recycle(const std::shared_ptr<AssetAsyncLoader>& creater) {
    mrv::OperationPool<AssetAsyncLoader>::Recycle(creater);
}

// Pooled objects carry old state, so every field that steers Update is reset before the new load
// is chosen.
void AssetAsyncLoader::Init(std::string assetName, std::string assetbundleName, Callback _cb) {
    auto& mgr = *AssetBundleManager::Instance();
    AssetName = std::move(assetName);
    cb = std::move(_cb);
    AssetbundleName = std::move(assetbundleName);
    asset = {};
    assetbundleLoader.reset();
    assetBundleRequest.reset();
    isOver = false;

    if (mgr.IsAssetLoaded(AssetName)) {
        // The callback runs before Init returns here. Nothing is stored, because the asset came
        // from the cache.
        Finish(mgr.GetAssetCache(AssetName), false);
        return;
    }
    if (auto bundle = mgr.GetAssetBundleCache(AssetbundleName))
        StartRead(bundle);
    else
        assetbundleLoader = mgr.LoadAssetBundleAsync(AssetbundleName, false);
}

void AssetAsyncLoader::Init(std::string assetName, engine::Ref<engine::Object> ready, Callback _cb) {
    AssetName = std::move(assetName);
    AssetbundleName.clear();
    assetbundleLoader.reset();
    assetBundleRequest.reset();
    cb = std::move(_cb);
    isOver = false;
    Finish(std::move(ready), false);
}

void AssetAsyncLoader::Init(std::string assetName, std::shared_ptr<BaseAssetBundleAsyncLoader> loader,
                            Callback _cb) {
    AssetName = std::move(assetName);
    cb = std::move(_cb);
    asset = {};
    assetBundleRequest.reset();
    AssetbundleName = loader ? loader->assetbundleName : std::string();
    assetbundleLoader = std::move(loader);
    isOver = false;
}

void AssetAsyncLoader::StartRead(const engine::Ref<engine::AssetBundle>& bundle) {
    assetBundleRequest = bundle->LoadAssetAsync(AssetBundleUtility::PackagePathToAssetsPath(AssetName));
    // This reference keeps UnloadAssetBundle from taking the bundle away during the read. Update
    // gives it back when the request is done.
    AssetBundleManager::Instance()->IncreaseReferenceCount(AssetbundleName);
}

void AssetAsyncLoader::Update() {
    if (isOver) return;
    auto& mgr = *AssetBundleManager::Instance();
    if (assetBundleRequest) {
        if (!assetBundleRequest->IsDone()) return;
        // Released before Finish, because the callback may dispose this loader and so clear
        // AssetbundleName.
        mgr.DecreaseReferenceCount(AssetbundleName);
        Finish(assetBundleRequest->asset(), true);
        return;
    }
    if (assetbundleLoader && assetbundleLoader->IsDone()) {
        auto loader = std::move(assetbundleLoader);
        assetbundleLoader.reset();
        // The bundle is picked up before loader->Dispose(), which clears the loader's own
        // reference to it.
        engine::Ref<engine::AssetBundle> bundle = mgr.GetAssetBundleCache(AssetbundleName);
        if (!bundle) bundle = loader->assetbundle;
        loader->Dispose();
        if (bundle) {
            StartRead(bundle);
        } else {
            // The bundle failed to load: finish without an asset rather than wait for ever.
            Finish({}, false);
        }
    }
}

void AssetAsyncLoader::Finish(engine::Ref<engine::Object> result, bool store) {
    isOver = true;
    asset = std::move(result);
    if (store) AssetBundleManager::Instance()->AddAssetCache(AssetName, asset);
    assetBundleRequest.reset();
    // The callback may dispose this loader: take what it needs first.
    Callback call = cb;
    engine::Ref<engine::Object> value = asset;
    if (call) call(value);
}

// Only the bundle stage is measured: once the asset read has started this already gives 1, though
// IsDone is still false.
float AssetAsyncLoader::Progress() {
    if (isOver) return 1.0f;
    if (assetbundleLoader) return assetbundleLoader->Progress();
    return 1.0f;
}

void AssetAsyncLoader::Dispose() {
    AssetName.clear();
    AssetbundleName.clear();
    assetBundleRequest.reset();
    cb = nullptr;
    assetbundleLoader.reset();
    BaseAssetAsyncLoader::Dispose();
    // Set so that a manager list still holding this object sees it as done and drops it. Recycle
    // comes last, after the fields are cleared.
    isOver = true;
    Recycle(std::static_pointer_cast<AssetAsyncLoader>(shared_from_this()));
}
