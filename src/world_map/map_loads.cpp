// The load operations of the four map parts: each resets its part, then hands the file's answer to the
// part's parser once it comes (dropped when a later load has started or the part is gone).
#include <span>

#include "world_map/map_manager.h"

namespace MRV {

namespace {
// A view without a copy, valid only as long as `s` lives. The callers below parse it inside the
// callback that holds the string.
std::span<const uint8_t> BytesOf(const std::string& s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}
}  // namespace

MapData& MapData::LoadMap(const std::string& mapCode) {
    MapManager* mgr = MapManager::instance();
    // The bounds must be copied before ResetStorage, which sizes the slots from them.
    MaxWidth = mgr->m_maxWidth;
    MaxHeight = mgr->m_maxHeight;
    ResetStorage();
    // Begin raises the serial, which makes earlier answers unwanted: if one load got serial 1 and
    // the next got 2, the late answer of the first compares 1 with 2 and is dropped.
    auto wanted = m_loadGuard.Begin();
    auto process = MapLoadProcess::Create();
    process->onCompleted = [this, wanted](const MapLoadProcess::Content& o) {
        // wanted() has to come first: the callback holds a bare `this`, and the guard's serial,
        // which goes away with the part, tells whether that pointer is still valid.
        if (!wanted() || !o) return;
        OnMapLoaded(&*o);
    };
    process->LoadMap(mapCode);
    return *this;
}

void MapBlock::LoadBlock(const std::string& mapCode) {
    MapManager* mgr = MapManager::instance();
    ResetStorage(mgr->m_maxWidth, mgr->m_maxHeight);
    auto wanted = m_loadGuard.Begin();
    auto process = MapLoadProcess::Create();
    process->onCompleted = [this, wanted](const MapLoadProcess::Content& o) {
        // Without a file the grid stays unprepared, and MapManager::IsDone stays false.
        if (!wanted() || !o) return;
        if (Parse(BytesOf(*o))) IsPrepared = true;
    };
    process->LoadBlocks(mapCode);
}

void MapAlpha::LoadAlpha(const std::string& mapCode) {
    // Only the flag is cleared when the load starts; the alpha values are not touched until Parse
    // runs.
    IsPrepared = false;
    auto wanted = m_loadGuard.Begin();
    auto process = MapLoadProcess::Create();
    process->onCompleted = [this, wanted](const MapLoadProcess::Content& o) {
        if (!wanted() || !o) return;
        if (Parse(BytesOf(*o))) IsPrepared = true;
    };
    process->LoadAlpha(mapCode);
}

void MapSpotPath::LoadSpotPath(const std::string& mapCode) {
    // Also stores the map code, which Parse puts into its error lines.
    Reset(mapCode);
    auto wanted = m_loadGuard.Begin();
    auto process = MapLoadProcess::Create();
    process->onCompleted = [this, wanted](const MapLoadProcess::Content& o) {
        if (!wanted() || !o) return;
        Clear();
        if (Parse(BytesOf(*o))) IsPrepared = true;
    };
    process->LoadSpotPaths(mapCode);
}

// A grid set in m_grid takes precedence over the manager's. The result can be null after the
// manager's Dispose, so callers have to check it.
MapBlock* MapSpotPath::Grid() const {
    if (m_grid) return m_grid;
    return MapManager::instance()->m_MapBlock.get();
}

}  // namespace MRV
