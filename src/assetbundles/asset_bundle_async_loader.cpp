/*
 * Waits for a bundle and its dependencies to arrive, without fetching anything itself. Init takes
 * a reference on each name and lists those not yet loaded; the manager calls Wake when one lands
 * or fails, and the next Update strikes it off the list. Once the list is empty the references are
 * given back and the loader is done. Done does not mean loaded: if the bundle's own fetch failed,
 * assetbundle stays empty.
 */
#include "assetbundles/asset_bundle_async_loader.h"

#include <algorithm>

#include "assetbundles/asset_bundle_manager.h"
#include "engine/frame/frame_trace.h"
#include "engine/scene/world.h"

std::shared_ptr<AssetBundleAsyncLoader> AssetBundleAsyncLoader::Get() {
    return mrv::OperationPool<AssetBundleAsyncLoader>::Get();
}

void AssetBundleAsyncLoader::Recycle(const std::shared_ptr<AssetBundleAsyncLoader>& loader) {
    mrv::OperationPool<AssetBundleAsyncLoader>::Recycle(loader);
}

void AssetBundleAsyncLoader::Init(std::string name, std::optional<std::vector<std::string>> deps) {
    auto& mgr = *AssetBundleManager::Instance();
    dependances = std::move(deps);
    assetbundleName = std::move(name);
    isOver = false;
    waitingList.clear();

    assetbundle = mgr.GetAssetBundleCache(assetbundleName);
    if (!assetbundle) waitingList.push_back(assetbundleName);
    // Counted even when already loaded: UnloadAssetBundle refuses a name whose count is above 0,
    // so no part of the set is unloaded while the rest arrives.
    mgr.IncreaseReferenceCount(assetbundleName);
    if (dependances) {
        for (const auto& dep : *dependances) {
            if (!mgr.IsAssetBundleLoaded(dep)) waitingList.push_back(dep);
            mgr.IncreaseReferenceCount(dep);
        }
    }
    waitingCount = static_cast<int>(waitingList.size());
    // The profiler's span of the load, from here until its bundles are in (or failed).
    engine::World* world = engine::World::current();
    if (engine::FrameTracer* tracer = world ? world->tracer() : nullptr)
        traceSpan_ = tracer->AsyncBegin("bundle load " + assetbundleName, "bundles");
    woken_ = true;  // the first Update looks (and ends a loader with nothing to wait for)
    auto self = std::static_pointer_cast<AssetBundleAsyncLoader>(shared_from_this());
    // A dependency refused before this point has already settled and sends no wake; the first
    // Update finds it among the failed names.
    for (const auto& entry : waitingList) mgr.WakeWhenSettled(entry, self);
}

void AssetBundleAsyncLoader::Update() {
    if (isOver || !woken_) return;
    woken_ = false;
    auto& mgr = *AssetBundleManager::Instance();
    // Backwards, so erasing entry i leaves the indices still to be visited unchanged.
    for (std::size_t i = waitingList.size(); i-- > 0;) {
        const std::string& entry = waitingList[i];
        if (mgr.IsAssetBundleLoaded(entry)) {
            if (entry == assetbundleName) assetbundle = mgr.GetAssetBundleCache(entry);
            waitingList.erase(waitingList.begin() + static_cast<std::ptrdiff_t>(i));
        } else if (mgr.HasAssetBundleFailed(entry)) {
            // Its fetch failed and nobody fetches it again: waiting longer would never end.
            waitingList.erase(waitingList.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    if (waitingList.empty()) Complete();
}

void AssetBundleAsyncLoader::Complete() {
    isOver = true;
    engine::World* world = engine::World::current();
    if (engine::FrameTracer* tracer = world ? world->tracer() : nullptr; tracer && traceSpan_)
        tracer->AsyncEnd(traceSpan_);
    traceSpan_ = 0;
    auto& mgr = *AssetBundleManager::Instance();
    mgr.DecreaseReferenceCount(assetbundleName);
    if (dependances)
        for (const auto& dep : *dependances) mgr.DecreaseReferenceCount(dep);
}

// waitingCount keeps the starting number while waitingList shrinks. With 4 awaited, 2 in, one at
// half and one without a requester, pending is 0.5 + 1 = 1.5 and the result (4 - 1.5) / 4 = 0.625.
float AssetBundleAsyncLoader::Progress() {
    if (isOver) return 1.0f;
    if (waitingCount <= 0) return 0.0f;
    auto& mgr = *AssetBundleManager::Instance();
    float pending = 0;
    for (const auto& entry : waitingList) {
        if (auto r = mgr.GetAssetBundleAsyncCreater(entry))
            pending += 1.0f - std::clamp(r->Progress(), 0.0f, 1.0f);
        else
            pending += 1.0f;
    }
    float done = static_cast<float>(waitingCount) - pending;
    return std::clamp(done / static_cast<float>(waitingCount), 0.0f, 1.0f);
}

// A caller that wants the bundle must copy the reference out first: the base class empties it
// before the loader goes back to the pool.
void AssetBundleAsyncLoader::Dispose() {
    dependances.reset();
    waitingList.clear();
    waitingCount = 0;
    BaseAssetBundleAsyncLoader::Dispose();
    Recycle(std::static_pointer_cast<AssetBundleAsyncLoader>(shared_from_this()));
}
