/*
 * Reads all assets of one map bundle with a single engine request and caches them under the
 * package paths the assets map lists for that bundle. Init starts the request, Update waits for it
 * and then stores everything in one call, and Dispose returns the object to the pool. Objects and
 * paths are matched by file name.
 */
#include "assetbundles/map_assets_async.h"

#include <cctype>
#include <chrono>
#include <typeinfo>

#include "assetbundles/asset_bundle_manager.h"
#include "assetbundles/text_split.h"
#include "core/logger.h"
#include "engine/assets/sprite.h"

std::shared_ptr<MapAssetsAsync> MapAssetsAsync::Get() {
    return mrv::OperationPool<MapAssetsAsync>::Get();
}

void MapAssetsAsync::Recycle(const std::shared_ptr<MapAssetsAsync>& loader) {
    mrv::OperationPool<MapAssetsAsync>::Recycle(loader);
}

void MapAssetsAsync::Init(std::string name, engine::Ref<engine::AssetBundle> assetBundle) {
    assetbundleName = std::move(name);
    assetbundle = std::move(assetBundle);
    // A pooled object may still be marked as finished from its last use. With a null bundle there
    // is no request, and the next Update finishes without storing anything.
    isOver = false;
    assetbundleRequest = assetbundle ? assetbundle->LoadAllAssetsAsync() : nullptr;
}

void MapAssetsAsync::Update() {
    if (isOver) return;
    if (assetbundleRequest && !assetbundleRequest->IsDone()) return;
    auto started = std::chrono::steady_clock::now();
    isOver = true;
    if (assetbundleRequest) {
        auto& mgr = *AssetBundleManager::Instance();
        // Both branches yield a temporary, which the const reference keeps alive to the end of the
        // block.
        const std::vector<std::string>& paths = mgr.assetsPathMapping
                                                    ? mgr.assetsPathMapping->GetAllAssetNames(assetbundleName)
                                                    : std::vector<std::string>{};
        static const char* const kEndings[] = {".bytes", ".png", ".prefab"};
        for (const auto& obj : assetbundleRequest->allAssets()) {
            if (!obj) continue;
            const engine::Object& asset = *obj;
            // A sprite named like its .png file would match the same path and be stored there too.
            if (typeid(asset) == typeid(engine::Sprite)) continue;
            const std::string& objName = obj->name();
            bool stored = false;
            for (const auto& path : paths) {
                std::size_t slash = path.rfind('/');
                std::string_view file = slash == std::string::npos ? std::string_view(path)
                                                                   : std::string_view(path).substr(slash + 1);
                for (const char* ending : kEndings) {
                    std::string_view e(ending);
                    // Object "Tree" fits "Map/A1/Tree.prefab": the file part has 11 characters, 4
                    // for the name and 7 for the ending. The length check makes the match exact,
                    // so "Tree2.prefab" does not fit.
                    if (file.size() == objName.size() + e.size() &&
                        file.substr(0, objName.size()) == objName && file.substr(objName.size()) == e) {
                        mgr.AddAssetCache(path, obj);
                        stored = true;
                        break;
                    }
                }
                if (stored) break;
            }
        }
    }
    auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    Logger::Log("加载耗时:{0}, time:{1}", assetbundleName, static_cast<long long>(ms.count()));
}

float MapAssetsAsync::Progress() {
    if (isOver) return 1.0f;
    return assetbundleRequest ? assetbundleRequest->progress() : 0.0f;
}

std::optional<std::string> MapAssetsAsync::GetPrefixPath() const {
    std::vector<std::string_view> parts = mrv::SplitFields(assetbundleName, '.');
    if (parts.size() < 3) {
        Logger::LogError("MapAssetsAsync GetPrefixPath: bundle name {0} has fewer than three parts",
                         assetbundleName);
        return std::nullopt;
    }
    std::string out;
    for (int i = 0; i < 3; ++i) {
        std::string part(parts[static_cast<std::size_t>(i)]);
        for (char& c : part) {
            if (i == 0) {
                if (c == 'm') c = 'M';
            } else {
                // The cast matters because toupper is undefined for negative char values other
                // than EOF.
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            }
        }
        out += part;
        out += '/';
    }
    return out;
}

void MapAssetsAsync::Dispose() {
    assetbundleRequest.reset();
    BaseAssetBundleAsyncLoader::Dispose();
    // Recycling comes last, since from then on Get may hand this object to another caller.
    Recycle(std::static_pointer_cast<MapAssetsAsync>(shared_from_this()));
}
