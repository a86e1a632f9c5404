/*
 * Keeps the four parts of the current map together and forwards calls to them. LoadMap starts the
 * loads, and callers then poll IsDone until the parts needed for play are prepared. After Dispose
 * the parts are null, and the forwarding calls return null.
 */
#include "world_map/map_manager.h"

#include "core/logger.h"

namespace MRV {

MapManager::MapManager()
    : m_MapData(std::make_shared<MapData>()),
      m_MapBlock(std::make_shared<MapBlock>()),
      m_MapAlpha(std::make_shared<MapAlpha>()),
      m_MapSpotPath(std::make_shared<MapSpotPath>()) {}

MapManager* MapManager::LoadMap(const std::string& mapCode, int maxWidth, int maxHeight) {
    if (!m_MapData || !m_MapBlock || !m_MapAlpha || !m_MapSpotPath) {
        Logger::LogError("MapManager.LoadMap({0}) on a disposed manager", mapCode);
        return this;
    }
    if (maxWidth < 0 || maxHeight < 0) {
        Logger::LogError("MapManager.LoadMap({0}): negative bounds {1} x {2}", mapCode, maxWidth, maxHeight);
        return this;
    }
    // The bounds must be stored before the loads start, because MapData and MapBlock read them
    // back from the manager.
    m_maxWidth = maxWidth;
    m_maxHeight = maxHeight;
    m_MapData->LoadMap(mapCode);
    m_MapBlock->LoadBlock(mapCode);
    m_MapAlpha->LoadAlpha(mapCode);
    m_MapSpotPath->LoadSpotPath(mapCode);
    return this;
}

// A missing or malformed block or alpha file keeps this false. A missing description does not,
// since it is read as an empty map.
bool MapManager::IsDone() const {
    return m_MapData && m_MapBlock && m_MapAlpha && m_MapData->IsPrepared && m_MapBlock->IsPrepared &&
           m_MapAlpha->IsPrepared;
}

// Fills the description directly, without a load. The returned pointer still belongs to the
// manager.
MapData* MapManager::LoadJson(const rapidjson::Value* data) {
    if (!m_MapData) return nullptr;
    return &m_MapData->LoadMap(data);
}

std::shared_ptr<MapTile> MapManager::GetMapTile(int m, int n) const {
    return m_MapData ? m_MapData->GetMapTile(m, n) : nullptr;
}

std::shared_ptr<PointStack> MapManager::Routerx(int startm, int startn, int targetm, int targetn) {
    return m_MapBlock ? m_MapBlock->Routerx(startm, startn, targetm, targetn) : nullptr;
}

// Gives up the manager's shares; a part lives on while someone else holds it. Once a part is gone,
// its load guard drops answers still on their way. LoadMap does not make new parts.
void MapManager::Dispose() {
    m_MapData = nullptr;
    m_MapBlock = nullptr;
    m_MapAlpha = nullptr;
    m_MapSpotPath = nullptr;
}

}  // namespace MRV
