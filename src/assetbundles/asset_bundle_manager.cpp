/*
 * Fetches bundle files, turns them into cached bundles and unloads them again. A request is
 * registered in webRequesting and queued; Update starts it, FinishRequester checks its bytes and
 * hands them to an asynchronous creation, and PollCreations caches the bundle or records the
 * failure. Either end goes through Settled, which wakes the loaders waiting for that name. A
 * damaged installed file takes a detour through Repair, which queues the name again while its
 * waiters stay registered. Reference counts and resident names decide what the unloading half may
 * drop.
 */
#include "assetbundles/asset_bundle_manager.h"

#include <algorithm>

#include "assetbundles/asset_bundle_utility.h"
#include "assetbundles/installed_file_check.h"
#include "core/logger.h"
#include "core/safe_name.h"

std::string AssetBundleManager::ManifestBundleName;
bool AssetBundleManager::reportUnknownAssetPaths = false;

bool AssetBundleManager::IsProsessRunning() const {
    // Creations in flight count too: a bundle landing after Cleanup would refill the cleared cache.
    return !prosessingWebRequester.empty() || !prosessingAssetBundleAsyncLoader.empty() ||
           !prosessingAssetAsyncLoader.empty() || !creating_.empty();
}

// ---- per-frame processing

void AssetBundleManager::Update() {
    // Creations come first and loaders last, so a bundle that lands in this pass can finish its
    // bundle loader, and then an asset loader waiting on that one, in the same pass.
    PollCreations();

    for (std::size_t i = prosessingWebRequester.size(); i-- > 0;) {
        // A copy of the pointer, because the erase below drops the list's own and FinishRequester
        // still needs the requester.
        std::shared_ptr<ResourceWebRequester> r = prosessingWebRequester[i];
        r->Update();
        if (!r->IsDone()) continue;
        prosessingWebRequester.erase(prosessingWebRequester.begin() + static_cast<std::ptrdiff_t>(i));
        FinishRequester(r);
    }
    // Slots freed above are refilled in the same pass. With 3 running, 5 queued and 2 just
    // finished, two more start and 3 stay queued. Files handed on to creating_ no longer hold a
    // slot.
    while (static_cast<int>(prosessingWebRequester.size()) < MAX_ASSETBUNDLE_CREATE_NUM &&
           !webRequesterQueue.empty()) {
        std::shared_ptr<ResourceWebRequester> r = std::move(webRequesterQueue.front());
        webRequesterQueue.pop_front();
        r->Start(std::nullopt);
        prosessingWebRequester.push_back(std::move(r));
    }

    for (std::size_t i = prosessingAssetBundleAsyncLoader.size(); i-- > 0;) {
        // An Update can change this list, so the index is checked again here and the finished
        // loader is looked up by pointer rather than erased at i.
        if (i >= prosessingAssetBundleAsyncLoader.size()) continue;
        std::shared_ptr<AssetBundleAsyncLoader> l = prosessingAssetBundleAsyncLoader[i];
        l->Update();
        if (l->IsDone()) {
            auto it = std::find(prosessingAssetBundleAsyncLoader.begin(),
                                prosessingAssetBundleAsyncLoader.end(), l);
            if (it != prosessingAssetBundleAsyncLoader.end()) prosessingAssetBundleAsyncLoader.erase(it);
        }
    }
    // Loaders appended by a callback land behind the index and get their first Update in the next
    // pass; so do bundle loaders started here, whose loop has already run.
    for (std::size_t i = prosessingAssetAsyncLoader.size(); i-- > 0;) {
        if (i >= prosessingAssetAsyncLoader.size()) continue;
        std::shared_ptr<AssetAsyncLoader> l = prosessingAssetAsyncLoader[i];
        l->Update();  // may start bundle loads or run callbacks that start more loads
        if (l->IsDone()) {
            auto it = std::find(prosessingAssetAsyncLoader.begin(), prosessingAssetAsyncLoader.end(), l);
            if (it != prosessingAssetAsyncLoader.end()) prosessingAssetAsyncLoader.erase(it);
        }
    }
}

void AssetBundleManager::FinishRequester(const std::shared_ptr<ResourceWebRequester>& r) {
    const std::string name = r->assetbundleName;
    auto registered = webRequesting.find(name);
    // The name may be registered to another requester by now; that entry must survive, so it is
    // erased below only when it is this one's.
    bool mine = registered != webRequesting.end() && registered->second == r;
    // The caller owns a noCache requester and reads its result, so it is neither turned into a
    // bundle nor recycled here.
    if (r->noCache) {
        if (mine) webRequesting.erase(registered);
        return;
    }
    // Ends the request for good: the name goes into failed_ so that the woken loaders strike it
    // off instead of waiting on.
    auto fail = [&](const char* prefix) {
        if (mine) webRequesting.erase(registered);
        failed_.insert(name);
        Logger::Log(std::string(prefix) + name);
        r->Dispose();
        ResourceWebRequester::Recycle(r);
        Settled(name);
    };
    // An installed file is checked before it is used: its size at once (an empty one is what a power cut
    // leaves), its content on the worker that opens it.
    auto installed = mrv::InstalledPathOf(name, r->url);
    mrv::InstalledExpectation expect;
    if (installed) {
        expect = mrv::ExpectInstalled(name, local_res_map, host_res_map, installedDigests);
        if (auto why = mrv::InstalledSizeMismatch(expect, r->bytes().size())) {
            // Has to happen before Repair, which takes a registered name for a read still on its
            // way and would return without queuing a new one.
            if (mine) webRequesting.erase(registered);
            Repair(r, *installed, *why);
            return;
        }
    }
    if (r->bytes().empty()) {
        fail("找不到:");
        return;
    }
    // Copied out before expect is moved away below; PollCreations reads the digest through this
    // shared pointer once the creation is done.
    auto verified = expect.verified;
    std::shared_ptr<engine::AssetBundleCreateRequest> request;
    try {
        // The requester is disposed once the bundle exists: the bytes it read become the bundle's buffer.
        request = engine::AssetBundle::LoadFromMemoryAsync(
            r->TakeBytes(), installed ? mrv::CheckThenUnscramble(std::move(expect)) : mrv::UnscrambleOnly());
    } catch (const std::exception& e) {
        Logger::LogError("bundle file {0}: {1}", name, e.what());
        request.reset();
    }
    if (!request) {
        fail("Ex找不到:");
        return;
    }
    // The webRequesting entry stays until PollCreations takes the result, so the same name cannot
    // be queued a second time while its bundle is being created.
    creating_.push_back({r, std::move(request), std::move(installed), std::move(verified)});
}

void AssetBundleManager::Repair(const std::shared_ptr<ResourceWebRequester>& r, const std::string& path,
                                const std::string& why) {
    const std::string name = r->assetbundleName;
    mrv::ForgetDamagedFile(local_res_map, installedDigests, name, path, why);
    r->Dispose();
    ResourceWebRequester::Recycle(r);
    // The file is gone, so the name now reads from the package; its waiters wait for that read (or for the
    // other read of it already on its way).
    if (webRequesting.contains(name)) return;
    // Nothing was queued, for instance because the bundle is already cached, so no later event
    // would wake the waiters: they are woken now.
    if (!CreateAssetBundleAsync(name)) Settled(name);
}

void AssetBundleManager::PollCreations() {
    // Completion order is creation order within a frame; a later creation done earlier is taken too.
    for (std::size_t i = 0; i < creating_.size();) {
        if (!creating_[i].request->IsDone()) {
            ++i;
            continue;
        }
        // Moved out before the erase. The next element slides into position i, which is why i does
        // not advance on this path.
        Creating c = std::move(creating_[i]);
        creating_.erase(creating_.begin() + static_cast<std::ptrdiff_t>(i));
        const std::string name = c.requester->assetbundleName;
        auto registered = webRequesting.find(name);
        // Unregistered before the Repair call below, for the same reason as in FinishRequester.
        if (registered != webRequesting.end() && registered->second == c.requester)
            webRequesting.erase(registered);
        BundleRef bundle = c.request->assetBundle();
        // Only an installed file can be repaired. The name is not marked failed and not settled
        // here, so its loaders keep waiting for the second read.
        if (c.request->refused() && c.installedPath) {
            Repair(c.requester, *c.installedPath, c.request->error());
            continue;
        }
        if (bundle) {
            assetbundlesCaching[name] = bundle;
            failed_.erase(name);
            // Recorded only after the bundle opened and only if the check left a digest.
            if (c.verified && *c.verified) installedDigests.Record(name, std::move(**c.verified));
        } else {
            // As published (its digest matched): not damage, so it stays for the next update to replace.
            failed_.insert(name);
            Logger::Log("Ex找不到:" + name);
            std::string why = c.request->error();
            if (!why.empty()) Logger::LogError("bundle file {0} could not be opened: {1}", name, why);
        }
        c.requester->Dispose();
        ResourceWebRequester::Recycle(c.requester);
        Settled(name);
    }
}

// Registers for one wake only, and does not look whether the name has settled already: the caller
// must check that itself, as the loader's first Update does. The pointer is weak, so waiting does
// not keep a loader alive.
void AssetBundleManager::WakeWhenSettled(const std::string& assetbundleName,
                                         const std::shared_ptr<AssetBundleAsyncLoader>& loader) {
    waiters_[assetbundleName].push_back(loader);
}

// Call it after the cache or failed_ has been updated, since that is what the woken loaders look
// at. Wake only sets a flag, so no loader code runs inside this call.
void AssetBundleManager::Settled(const std::string& name) {
    auto it = waiters_.find(name);
    if (it == waiters_.end()) return;
    auto waiting = std::move(it->second);
    waiters_.erase(it);
    for (auto& w : waiting)
        if (auto loader = w.lock()) loader->Wake();
}

// ---- bundles

std::shared_ptr<BaseAssetBundleAsyncLoader> AssetBundleManager::LoadAssetBundleAsync(
    std::string assetbundleName, bool convertName) {
    if (convertName && AssetBundleUtility::EndsWith(assetbundleName, ".assetbundle"))
        assetbundleName = AssetBundleUtility::ConvertAssetBundleMd5Name(assetbundleName);
    std::shared_ptr<AssetBundleAsyncLoader> loader = AssetBundleAsyncLoader::Get();
    // A loader already in the list is not added again, or it would be updated twice in each pass.
    if (std::find(prosessingAssetBundleAsyncLoader.begin(), prosessingAssetBundleAsyncLoader.end(), loader) ==
        prosessingAssetBundleAsyncLoader.end())
        prosessingAssetBundleAsyncLoader.push_back(loader);

    // Without a manifest this stays empty and only the bundle itself is waited for. For bundle m
    // with dependencies a, "", a and m, the list becomes just a.
    std::optional<std::vector<std::string>> deps;
    if (manifest) {
        deps.emplace();
        // Empty names and the bundle itself would never arrive: they are not waited for.
        for (auto& dep : manifest->GetAllDependencies(assetbundleName)) {
            if (dep.empty() || dep == assetbundleName) continue;
            if (std::find(deps->begin(), deps->end(), dep) != deps->end()) continue;
            // The result is ignored: false can mean loaded, on its way or refused, and the loader
            // sorts these out itself. Dependencies enter the queue ahead of the bundle that needs
            // them.
            CreateAssetBundleAsync(dep);
            deps->push_back(std::move(dep));
        }
    }
    loader->Init(assetbundleName, std::move(deps));
    CreateAssetBundleAsync(assetbundleName);
    return loader;
}

// Returns true only when a new read was queued. An earlier failure does not block another try: the
// name leaves failed_ below, so loaders wait for the new read instead of giving up on the old
// result.
bool AssetBundleManager::CreateAssetBundleAsync(const std::string& assetbundleName) {
    if (IsAssetBundleLoaded(assetbundleName) || webRequesting.contains(assetbundleName)) return false;
    if (!mrv::IsSafeRelativeName(assetbundleName)) {
        Logger::LogError("Refused bundle name outside the bundle folders: {0}", assetbundleName);
        // Marked failed and settled at once, otherwise a loader waiting for this name would never
        // end.
        failed_.insert(assetbundleName);
        Settled(assetbundleName);
        return false;
    }
    std::shared_ptr<ResourceWebRequester> r = ResourceWebRequester::Get();
    r->Init(assetbundleName, AssetBundleUtility::GetAssetBundleFileUrl(assetbundleName), false);
    webRequesting[assetbundleName] = r;
    webRequesterQueue.push_back(std::move(r));
    failed_.erase(assetbundleName);
    return true;
}

bool AssetBundleManager::HasAssetBundleFailed(const std::string& assetbundleName) const {
    return failed_.contains(assetbundleName);
}

// Converts the name itself, whereas IsAssetBundleResident compares as given and so needs the
// converted name that the cache uses.
void AssetBundleManager::SetAssetBundleResident(std::string_view assetbundleName, bool resident) {
    std::string name = AssetBundleUtility::ConvertAssetBundleMd5Name(assetbundleName);
    if (resident)
        assetbundleResident.insert(std::move(name));
    else
        assetbundleResident.erase(name);
}

bool AssetBundleManager::IsAssetBundleResident(const std::string& assetbundleName) const {
    return assetbundleResident.contains(assetbundleName);
}

bool AssetBundleManager::IsAssetBundleLoaded(const std::string& assetbundleName) const {
    auto it = assetbundlesCaching.find(assetbundleName);
    // An entry holding an empty reference counts as not loaded, so it can be requested again.
    return it != assetbundlesCaching.end() && static_cast<bool>(it->second);
}

AssetBundleManager::BundleRef AssetBundleManager::GetAssetBundleCache(
    const std::string& assetbundleName) const {
    auto it = assetbundlesCaching.find(assetbundleName);
    if (it == assetbundlesCaching.end() || !it->second) return {};
    return it->second;
}

void AssetBundleManager::AddAssetBundleCache(const std::string& assetbundleName, BundleRef assetbundle) {
    assetbundlesCaching[assetbundleName] = std::move(assetbundle);
    // A bundle put in directly also ends the wait of loaders registered for it.
    Settled(assetbundleName);
}

void AssetBundleManager::RemoveAssetBundleCache(const std::string& assetbundleName) {
    assetbundlesCaching.erase(assetbundleName);
}

int AssetBundleManager::GetReferenceCount(const std::string& name) const {
    // Looks up without inserting, so asking about an unknown name does not add it to the names
    // UnloadUnusedAssetBundles goes through.
    auto it = assetbundleRefCount.find(name);
    return it == assetbundleRefCount.end() ? 0 : it->second;
}

int AssetBundleManager::IncreaseReferenceCount(const std::string& name) {
    // A new name starts at 0, so the first call gives 1. The entry remains when the count falls
    // back to 0, and UnloadUnusedAssetBundles finds its candidates through it.
    return ++assetbundleRefCount[name];
}

int AssetBundleManager::DecreaseReferenceCount(const std::string& name) {
    return --assetbundleRefCount[name];
}

std::shared_ptr<ResourceWebRequester> AssetBundleManager::GetAssetBundleAsyncCreater(
    const std::string& assetbundleName) const {
    auto it = webRequesting.find(assetbundleName);
    return it == webRequesting.end() ? nullptr : it->second;
}

// ---- unloading

bool AssetBundleManager::UnloadAssetBundle(const std::string& assetbundleName, bool unloadResident,
                                           bool unloadAllLoadedObjects) {
    if (GetReferenceCount(assetbundleName) > 0) return false;
    if (!IsAssetBundleLoaded(assetbundleName)) return false;
    if (IsAssetBundleResident(assetbundleName) && !unloadResident) return false;
    // Held here because the erase drops the cache's reference before Unload is called. Erasing
    // before the dependencies are visited also ends cycles: if a needs b and b needs a, the second
    // visit to a finds it not loaded and returns false.
    BundleRef bundle = assetbundlesCaching[assetbundleName];
    assetbundlesCaching.erase(assetbundleName);
    bundle->Unload(unloadAllLoadedObjects);
    UnloadAssetBundleDependencies(assetbundleName);
    return true;
}

void AssetBundleManager::UnloadAssetBundleDependencies(const std::string& assetbundleName) {
    if (!manifest) return;
    for (const auto& dep : manifest->GetAllDependencies(assetbundleName)) {
        if (dep.empty() || dep == assetbundleName) continue;
        // Dependencies go by stricter terms than the bundle itself: resident ones stay, and false
        // is passed for unloadAllLoadedObjects whatever the caller chose for the bundle.
        UnloadAssetBundle(dep, false, false);
    }
}

// Unlike a plain UnloadAssetBundle call, this takes resident bundles too; a count above 0 still
// prevents it.
bool AssetBundleManager::TryUnloadAssetBundle(const std::string& assetbundleName,
                                              bool unloadAllLoadedObjects) {
    if (GetReferenceCount(assetbundleName) > 0) return false;
    return UnloadAssetBundle(assetbundleName, true, unloadAllLoadedObjects);
}

void AssetBundleManager::UnloadUnusedAssetBundles(bool unloadResident, bool unloadAllLoadedObjects) {
    bool unloaded = true;
    // Repeats until a pass unloads nothing. This ends because each success removes a cache entry.
    // With counts a 0, b 1 and c 0, only a and c are tried.
    while (unloaded) {
        unloaded = false;
        std::vector<std::string> names;
        names.reserve(assetbundleRefCount.size());
        for (const auto& [name, count] : assetbundleRefCount)
            if (count <= 0) names.push_back(name);
        for (const auto& name : names)
            if (UnloadAssetBundle(name, unloadResident, unloadAllLoadedObjects)) unloaded = true;
    }
}
