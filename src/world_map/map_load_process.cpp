/*
 * Requests one of four map files and passes its content to the subscriber. The public Load methods
 * differ in the Kind they give to Start; the asynchronous answer goes through Complete, which
 * treats a missing file differently for each kind, and Hand makes the call. onCompleted is read
 * when the answer comes, so it must be set by then.
 */
#include "world_map/map_load_process.h"

#include "assetbundles/asset_bundle_manager.h"
#include "core/logger.h"
#include "engine/assets/text_asset.h"
#include "engine/base/debug.h"

namespace MRV {

std::string MapLoadProcess::AssetPath(const char* pattern, const std::string& mapCode) {
    std::string path(pattern);
    // Replaces the first {0} and no later one; a pattern without it comes back unchanged.
    if (auto at = path.find("{0}"); at != std::string::npos) path.replace(at, 3, mapCode);
    return path;
}

void MapLoadProcess::LoadMap(const std::string& mapCode) {
    Start(Kind::Map, mapCode);
}
void MapLoadProcess::LoadBlocks(const std::string& mapCode) {
    Start(Kind::Blocks, mapCode);
}
void MapLoadProcess::LoadAlpha(const std::string& mapCode) {
    Start(Kind::Alpha, mapCode);
}
void MapLoadProcess::LoadSpotPaths(const std::string& mapCode) {
    Start(Kind::SpotPaths, mapCode);
}

void MapLoadProcess::Start(Kind kind, const std::string& mapCode) {
    // Indexed by the value of Kind, so both must keep the same order: Kind::Alpha is 2 and picks
    // the third path.
    static constexpr const char* kPaths[] = {"MapAttr/{0}.nmp.json", "MapAttr/{0}.x.bytes",
                                             "MapAttr/alphadata/{0}.alpha.bytes", "MapAttr/{0}.fin.bytes"};
    const std::string path = AssetPath(kPaths[int(kind)], mapCode);
    // The request keeps the loader alive until its answer comes.
    auto self = shared_from_this();
    AssetBundleManager::Instance()->LoadAssetAsyncWithCallBack(
        path, "TextAsset", [self, kind, mapCode](const AssetBundleManager::AssetRef& asset) {
            auto text = asset.As<engine::TextAsset>();
            // A failed load and an asset of another type end alike, as no content.
            if (!text) return self->Complete(kind, mapCode, std::nullopt);
            const auto& b = text->bytes();
            if (kind == Kind::Map) return self->Complete(kind, mapCode, text->text());
            self->Complete(kind, mapCode, std::string(b.begin(), b.end()));
        });
}

void MapLoadProcess::Complete(Kind kind, const std::string& mapCode, const Content& content) {
    switch (kind) {
        case Kind::Map:
            if (!content) engine::Debug::Log(mapCode + "mapData loaded failed");
            // A missing description is handed on as an empty text, which MapData::Parse reads as
            // an empty map, so a Map subscriber gets a string in either case.
            Hand(content ? content : Content(std::string()));
            isOver = true;
            break;
        case Kind::Blocks:
            if (!content) engine::Debug::Log(mapCode + "mapBlock loaded failed");
            // Set before the call here and for spot paths, so their subscriber already sees
            // IsDone() true; for the description and the alpha map it still sees false.
            isOver = true;
            Hand(content);
            break;
        case Kind::Alpha:
            if (!content) engine::Debug::Log(mapCode + "mapAlpha loaded failed");
            Hand(content);
            isOver = true;
            break;
        case Kind::SpotPaths:
            if (!content) return;  // no line, not over, no call
            isOver = true;
            Hand(content);
            break;
    }
}

void MapLoadProcess::Hand(const Content& content) {
    if (!onCompleted) return;
    // A subscriber's failure (a script's error) must not stop the manager's loaders.
    try {
        // For two kinds Complete sets isOver after this call, so an exception passing through
        // would also leave the loader unfinished.
        onCompleted(content);
    } catch (const std::exception& e) {
        Logger::LogError("map load completion failed: {0}", e.what());
    }
}

}  // namespace MRV
