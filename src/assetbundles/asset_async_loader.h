#pragma once
// Loads one asset from its bundle (loading the bundle first when needed) and then calls back.
#include <functional>
#include <memory>
#include <string>

#include "assetbundles/asset_bundle_async_loader.h"
#include "assetbundles/resource_async_operation.h"
#include "engine/bundle/asset_bundle.h"

class BaseAssetAsyncLoader : public ResourceAsyncOperation {
  public:
    void Dispose() override { asset = {}; }
    engine::Ref<engine::Object> asset;
};

class AssetAsyncLoader : public BaseAssetAsyncLoader {
  public:
    using Callback = std::function<void(engine::Ref<engine::Object>)>;

    static std::shared_ptr<AssetAsyncLoader> Get();
    static void Recycle(const std::shared_ptr<AssetAsyncLoader>& creater);

    // The form the manager uses: from the cache, from the loaded bundle, or after loading the bundle.
    void Init(std::string assetName, std::string assetbundleName, Callback _cb);
    // An asset already at hand: done at once, `_cb` called at once.
    void Init(std::string assetName, engine::Ref<engine::Object> asset, Callback _cb);
    // Waits for `loader`, then reads the asset from the bundle it loaded.
    void Init(std::string assetName, std::shared_ptr<BaseAssetBundleAsyncLoader> loader, Callback _cb);

    void Update() override;
    bool IsDone() override { return isOver; }
    float Progress() override;
    void Dispose() override;

    bool isOver = false;
    std::shared_ptr<BaseAssetBundleAsyncLoader> assetbundleLoader;
    std::shared_ptr<engine::AssetBundleRequest> assetBundleRequest;
    Callback cb;
    std::string AssetbundleName;
    int Sequence = 0;
    std::string AssetName;

  private:
    friend class mrv::OperationPool<AssetAsyncLoader>;
    AssetAsyncLoader() = default;
    void StartRead(const engine::Ref<engine::AssetBundle>& bundle);
    void Finish(engine::Ref<engine::Object> result, bool store);
    bool pooled_ = false;
};
