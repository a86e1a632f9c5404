#pragma once
// Reads every asset of a loaded map bundle into the manager's asset cache under the package paths that
// the assets map lists for the bundle.
#include <memory>
#include <string>

#include "assetbundles/asset_bundle_async_loader.h"

class MapAssetsAsync : public BaseAssetBundleAsyncLoader {
  public:
    static std::shared_ptr<MapAssetsAsync> Get();
    static void Recycle(const std::shared_ptr<MapAssetsAsync>& loader);

    void Init(std::string name, engine::Ref<engine::AssetBundle> assetBundle);
    void Update() override;
    bool IsDone() override { return isOver; }
    float Progress() override;
    // "map.a1.b2.x" -> "Map/A1/B2/"; none (logged) for a name of fewer than three parts.
    std::optional<std::string> GetPrefixPath() const;
    void Dispose() override;

    bool isOver = false;
    std::shared_ptr<engine::AssetBundleRequest> assetbundleRequest;
    int Sequence = 0;

  private:
    friend class mrv::OperationPool<MapAssetsAsync>;
    MapAssetsAsync() = default;
    bool pooled_ = false;
};
