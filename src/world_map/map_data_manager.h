#pragma once
// The map sprite cache: turns map image textures into sprites and keeps them by asset path.
#include <string>
#include <unordered_map>
#include <vector>

#include "core/mono_singleton.h"
#include "engine/assets/sprite.h"
#include "engine/assets/texture2d.h"

namespace MRV {

class MapDataManager : public MonoSingleton<MapDataManager> {
  public:
    std::unordered_map<std::string, engine::Ref<engine::Sprite>> spriteCache;
    // Bundles whose texture is being loaded: one load per bundle at a time.
    std::vector<std::string> processAB;
    engine::Ref<engine::Texture2D> tx;
    std::vector<std::string> unloaded;

    // The cached sprite, or null after starting its load (the caller asks again later).
    engine::Ref<engine::Sprite> GetSprite(const std::string& assetPath);
    void LoadRes(const std::string& assetPath);
    void AddSpriteCache(const engine::Ref<engine::Texture2D>& texture, const std::string& assetPath);
};

}  // namespace MRV
