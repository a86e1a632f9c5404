#pragma once
// The spot path graph of the current map: way-points on walkable cells and the links between them, with
// the route search over the graph and the queries that pick the first spot to walk to.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "world_map/grid_point.h"
#include "world_map/map_load_process.h"
#include "world_map/recent_routes.h"
#include "world_map/search_cell.h"
#include "world_map/spot_search.h"

namespace MRV {

class MapBlock;

// One spot point.
class SFinderPointer {
  public:
    int fPointX = 0;
    int fPointY = 0;
    int iImportantIndex = 0;
    int key = 0;
};

class MapSpotPath {
  public:
    // A search node of the spot search; m_key is the spot id.
    class Cell : public SearchCell<Cell> {
      public:
        int m_key = 0;

        Cell() = default;
        Cell(int m, int n, std::shared_ptr<Cell> parent, int g, int h, int key)
            : SearchCell(m, n, std::move(parent), g, h), m_key(key) {}
    };

    // Result of the route planner: the spot to walk to first and the route from there on.
    class FindSpotPointer {
      public:
        std::shared_ptr<SFinderPointer> pointer;
        std::shared_ptr<PointStack> reuterArr;
    };

    MapSpotPath();
    ~MapSpotPath();

    std::array<float, 5> m_importIndexPairMap{};
    bool IsPrepared = false;
    std::string m_mapCode;
    std::shared_ptr<Cell> start;
    std::shared_ptr<Cell> target;

    // The spots in file order, and one spot by id (null when absent).
    const std::vector<std::shared_ptr<SFinderPointer>>& Spots() const { return m_spots; }
    std::shared_ptr<SFinderPointer> FindSpot(int id) const;
    // Adjacency lists by id: every link a-b appends b to a's list and a to b's.
    const std::unordered_map<int, std::vector<int>>& m_vecFinderLiner() const { return m_links; }

    // The grid the searches test spots and approach paths on; by default the map manager's.
    void SetBlockGrid(MapBlock* grid) { m_grid = grid; }

    // Starts loading "MapAttr/{0}.fin.bytes" through the map manager's loader.
    void LoadSpotPath(const std::string& mapCode);
    // The reset part of LoadSpotPath.
    void Reset(const std::string& mapCode);
    void OnSpotPathsLoaded(const std::vector<uint8_t>* bytes);
    // Reads a spot path file (versioned or not). False with an error line when it is short of what it
    // announces or names a coordinate that is no 32-bit integer; the graph then stays empty.
    bool Parse(std::span<const uint8_t> bytes);

    std::shared_ptr<FindSpotPointer> FindNearPointer(int x, int y, int endx, int endy);
    std::shared_ptr<SFinderPointer> FindNearPointerDis(int x, int y, int endx, int endy) const;
    std::shared_ptr<SFinderPointer> FindNearPointer(int x, int y);
    // Spot route from after the start spot to the destination spot, destination first.
    std::optional<PointArray> Router(const std::shared_ptr<SFinderPointer>& startPointer,
                                     const std::shared_ptr<SFinderPointer>& targetPointer, int endx,
                                     int endy);
    std::shared_ptr<PointStack> Routerx(const std::shared_ptr<SFinderPointer>& startPointer,
                                        const std::shared_ptr<SFinderPointer>& targetPointer);
    static std::shared_ptr<PointStack> GetVector2Int(const std::optional<PointArray>& pointArray) {
        return PushInOrder(pointArray);
    }
    static std::optional<PointArray> GetRouterDataArr(const PointStack* routerData) {
        return PopOrder(routerData);
    }
    std::optional<PointArray> BlockedRouter(int startm, int startn, int targetm, int targetn);
    bool IsBlocked(int m, int n) const;
    static int GetFValueHasKey(int g, int h) { return MRV::WrapAdd(g, h); }
    // The spot routes found last (the debug overlay draws them).
    RecentRoutes m_recentRoutes;

  private:
    MapBlock* Grid() const;
    void Clear();
    // Indices of the spots ordered by distance to (x, y), nearest first, equal distances in file order;
    // only the first `count` are ordered.
    std::vector<int> NearestSpots(int x, int y, size_t count) const;

    std::vector<std::shared_ptr<SFinderPointer>> m_spots;
    std::unordered_map<int, int> m_spotIndex;
    std::unordered_map<int, std::vector<int>> m_links;
    MRV::SpotSearch m_search;
    MapBlock* m_grid = nullptr;
    MRV::LoadGuard m_loadGuard;
};

}  // namespace MRV
