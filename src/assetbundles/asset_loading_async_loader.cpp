/*
 * Polls an engine request and, on the Update that first finds it finished, puts its asset into the
 * manager's cache under the given name. Objects are pooled: Get, then Init, then Update until
 * IsDone, then Dispose.
 */
#include "assetbundles/asset_loading_async_loader.h"

#include "assetbundles/asset_bundle_manager.h"

std::shared_ptr<AssetLoadingAsyncLoader> AssetLoadingAsyncLoader::Get() {
    return mrv::OperationPool<AssetLoadingAsyncLoader>::Get();
}

void AssetLoadingAsyncLoader::Recycle(const std::shared_ptr<AssetLoadingAsyncLoader>& creater) {
    mrv::OperationPool<AssetLoadingAsyncLoader>::Recycle(creater);
}

void AssetLoadingAsyncLoader::Init(std::string assetName,
                                   std::shared_ptr<engine::AssetBundleRequest> abRequest) {
    AssetName = std::move(assetName);
    assetbundleRequest = std::move(abRequest);
    isOver = false;
}

void AssetLoadingAsyncLoader::Update() {
    if (isOver) return;
    if (!assetbundleRequest) {
        // Nothing to wait for (the read could not start): done, nothing stored.
        isOver = true;
        return;
    }
    if (!assetbundleRequest->IsDone()) return;
    // Makes later updates return early, so the asset is stored once. An empty result is stored as
    // well.
    isOver = true;
    AssetBundleManager::Instance()->AddAssetCache(AssetName, assetbundleRequest->asset());
}

float AssetLoadingAsyncLoader::Progress() {
    if (isOver) return 1.0f;
    return assetbundleRequest ? assetbundleRequest->progress() : 0.0f;
}

void AssetLoadingAsyncLoader::Dispose() {
    AssetName.clear();
    BaseAssetAsyncLoader::Dispose();
    assetbundleRequest.reset();
    isOver = true;
    // Must stay last: after this the pool may hand the object out again.
    Recycle(std::static_pointer_cast<AssetLoadingAsyncLoader>(shared_from_this()));
}
