#pragma once
// Finishes an asset read that the Lua side started; the asset goes into the manager's asset cache.
#include <memory>
#include <string>

#include "assetbundles/asset_async_loader.h"

class AssetLoadingAsyncLoader : public BaseAssetAsyncLoader {
  public:
    static std::shared_ptr<AssetLoadingAsyncLoader> Get();
    static void Recycle(const std::shared_ptr<AssetLoadingAsyncLoader>& creater);

    void Init(std::string assetName, std::shared_ptr<engine::AssetBundleRequest> abRequest);
    void Update() override;
    bool IsDone() override { return isOver; }
    float Progress() override;
    void Dispose() override;

    bool isOver = false;
    std::shared_ptr<engine::AssetBundleRequest> assetbundleRequest;
    int Sequence = 0;
    std::string AssetName;

  private:
    friend class mrv::OperationPool<AssetLoadingAsyncLoader>;
    AssetLoadingAsyncLoader() = default;
    bool pooled_ = false;
};
