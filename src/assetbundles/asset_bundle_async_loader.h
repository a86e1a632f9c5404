#pragma once
// Waits until a bundle and all its dependencies are in the manager's bundle cache.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "assetbundles/resource_async_operation.h"
#include "engine/bundle/asset_bundle.h"

class BaseAssetBundleAsyncLoader : public ResourceAsyncOperation {
  public:
    void Dispose() override {
        assetbundleName.clear();
        assetbundle = {};
    }
    std::string assetbundleName;
    engine::Ref<engine::AssetBundle> assetbundle;
};

class AssetBundleAsyncLoader : public BaseAssetBundleAsyncLoader {
  public:
    static std::shared_ptr<AssetBundleAsyncLoader> Get();
    static void Recycle(const std::shared_ptr<AssetBundleAsyncLoader>& loader);

    // `dependances`: all dependencies from the manifest, none without one.
    void Init(std::string name, std::optional<std::vector<std::string>> dependances);
    void Update() override;
    bool IsDone() override { return isOver; }
    // 1 when done; else the share of waited-for files in, counting each pending file's download progress.
    float Progress() override;
    void ResetShader(const engine::Ref<engine::Object>&) {}
    void Dispose() override;
    // Called by the manager when a bundle this loader waits for has landed in the cache or failed: the
    // next Update looks at the waiting list again (until then it has nothing to look at).
    void Wake() { woken_ = true; }

    std::vector<std::string> waitingList;
    int waitingCount = 0;
    bool isOver = false;
    std::optional<std::vector<std::string>> dependances;
    int Sequence = 0;

  private:
    friend class mrv::OperationPool<AssetBundleAsyncLoader>;
    AssetBundleAsyncLoader() = default;
    void Complete();
    bool pooled_ = false;
    bool woken_ = false;
    uint64_t traceSpan_ = 0;  // the profiler's span of the load
};
