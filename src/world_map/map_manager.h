#pragma once
// The map manager: owns the four parts of the current map and starts their loads.
#include <memory>
#include <optional>
#include <string>

#include "core/singleton.h"
#include "world_map/grid_point.h"
#include "world_map/map_alpha.h"
#include "world_map/map_block.h"
#include "world_map/map_data.h"
#include "world_map/map_spot_path.h"

namespace MRV {

class MapManager : public Singleton<MapManager> {
  public:
    MapManager();

    std::string MapCode;
    // Made once with the manager and reused for every map; null after Dispose.
    std::shared_ptr<MapData> m_MapData;
    std::shared_ptr<MapBlock> m_MapBlock;
    std::shared_ptr<MapAlpha> m_MapAlpha;
    std::shared_ptr<MapSpotPath> m_MapSpotPath;
    int m_maxWidth = Constants::MaxWidth;
    int m_maxHeight = Constants::MaxHeight;

    // Stores the bounds and starts the four loads; they complete later, in the frames that follow.
    MapManager* LoadMap(const std::string& mapCode, int maxWidth, int maxHeight);
    // Description, block grid and alpha map all prepared (the spot paths are not waited for).
    bool IsDone() const;
    MapData* LoadJson(const rapidjson::Value* data);
    std::shared_ptr<MapTile> GetMapTile(int m, int n) const;
    std::shared_ptr<PointStack> Routerx(int startm, int startn, int targetm, int targetn);
    static std::optional<PointArray> GetRouterDataArr(const PointStack* routerData) {
        return PopOrder(routerData);
    }

    void Dispose() override;
};

}  // namespace MRV
