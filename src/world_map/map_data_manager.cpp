/*
 * Keeps one sprite per asset path and fills the cache on demand. A lookup that misses goes to
 * LoadRes, which takes the texture from the asset cache at once or requests it asynchronously;
 * both ways end in AddSpriteCache. processAB holds a bundle's name from the request until its
 * answer and so holds back further requests for it.
 */
#include "world_map/map_data_manager.h"

#include <algorithm>

#include "assetbundles/asset_bundle_manager.h"
#include "engine/base/debug.h"

namespace MRV {

engine::Ref<engine::Sprite> MapDataManager::GetSprite(const std::string& assetPath) {
    auto it = spriteCache.find(assetPath);
    if (it != spriteCache.end() && it->second) return it->second;
    LoadRes(assetPath);
    // Null even when LoadRes has just filled the cache from a ready texture; the next call finds
    // the sprite.
    return {};
}

void MapDataManager::LoadRes(const std::string& assetPath) {
    auto abm = AssetBundleManager::Instance();
    // A map bundle loaded whole puts its textures into the asset cache.
    if (auto cached = abm->GetAssetCache(assetPath).As<engine::Texture2D>()) {
        AddSpriteCache(cached, assetPath);
        return;
    }
    std::string bundleName, assetName;
    if (!abm->MapAssetPath(assetPath, bundleName, assetName)) {
        engine::Debug::Log("资源map不对" + assetPath);
        return;
    }
    // The check is by bundle, not by asset: a second image of a bundle in flight is not queued,
    // and its load starts when it is asked for again after the answer.
    if (std::find(processAB.begin(), processAB.end(), bundleName) != processAB.end()) {
        engine::Debug::Log("资源正在加载" + assetPath);
        return;
    }
    engine::Debug::Log("加载" + bundleName);
    // Entered before the request, so an answer that comes at once still finds the name to erase.
    processAB.push_back(bundleName);
    auto self = SelfRef<MapDataManager>();
    abm->LoadAssetAsyncWithCallBack(assetPath, "Texture2D",
                                    [self, assetPath, bundleName](const AssetBundleManager::AssetRef& asset) {
                                        if (!self) return;  // the cache went away while loading
                                        if (!self->tx) self->tx = engine::Texture2D::Create(128, 128);
                                        // The sprite shows the loaded texture; an answer that is no texture
                                        // caches nothing, so a later GetSprite asks again instead of keeping
                                        // a blank image.
                                        if (auto texture = asset.As<engine::Texture2D>())
                                            self->AddSpriteCache(texture, assetPath);
                                        // Runs for a failed answer too; otherwise the bundle's
                                        // name would stay listed and block its later requests.
                                        std::erase(self->processAB, bundleName);
                                        engine::Debug::Log("移除" + bundleName);
                                    });
}

void MapDataManager::AddSpriteCache(const engine::Ref<engine::Texture2D>& texture,
                                    const std::string& assetPath) {
    if (!texture || spriteCache.contains(assetPath)) return;
    auto sprite = engine::Sprite::Create(
        texture, engine::Rect(0, 0, float(texture->width()), float(texture->height())), {0.5f, 0.5f});
    if (sprite) spriteCache[assetPath] = sprite;
}

}  // namespace MRV
