#pragma once
// The walkability grid of the current map: static cell values from the map's block file, dynamic
// overrides set by scripts, and the A* search over the eight neighbours of a cell.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "world_map/grid_point.h"
#include "world_map/grid_search.h"
#include "world_map/map_load_process.h"
#include "world_map/recent_routes.h"
#include "world_map/search_cell.h"

namespace MRV {

class MapBlock {
  public:
    static constexpr int FACTOR = 10;
    static constexpr int FACTOR_DIAGONAL = 14;

    // A search node of the grid search.
    class Cell : public SearchCell<Cell> {
      public:
        using SearchCell::SearchCell;
    };

    MapBlock();
    ~MapBlock();

    int Width() const { return m_width; }
    void SetWidth(int w);
    int Height() const { return m_height; }
    void SetHeight(int h);

    bool IsPrepared = false;
    std::vector<uint8_t> blocks;
    std::unordered_map<int, uint8_t> dyblocks;
    // Bounds of the grid storage, taken from the map manager at every load.
    int m_maxWidth = 0;
    int m_maxHeight = 0;
    // Cells of the last search.
    std::shared_ptr<Cell> start;
    std::shared_ptr<Cell> target;

    // Starts loading "MapAttr/{0}.x.bytes" through the map manager's loader.
    void LoadBlock(const std::string& mapCode);
    // The reset part of LoadBlock: storage of maxWidth x maxHeight zero bytes, no overrides, unprepared.
    void ResetStorage(int maxWidth, int maxHeight);
    // Completion of a load: a byte array is parsed and marks the grid prepared when it is sound.
    void OnBlocksLoaded(const std::vector<uint8_t>* bytes);
    // Reads the block file. False (with an error line, grid unprepared) when the file is short or its
    // size exceeds the storage bounds.
    bool Parse(std::span<const uint8_t> bytes);

    bool IsBlocked(int m, int n) const;
    bool IsBlocked(GridPoint p) const { return IsBlocked(p.x, p.y); }
    bool CheckValidateIndex(int m, int n) const { return m >= 0 && m < m_width && n >= 0 && n < m_height; }
    bool CheckValidateIndex(GridPoint p) const { return CheckValidateIndex(p.x, p.y); }
    void SetBlocked(int m, int n, bool blocked);
    // The static value of a cell (overrides not applied); 0 with an error line outside the storage.
    uint8_t QueryBlockMN(int m, int n) const;
    // Indexer over `blocks`; reads outside give 0 and writes outside are ignored, both with an error line.
    uint8_t GetIndex(int index) const;
    void SetIndex(int index, uint8_t value);

    int GenIndexHashKey(int x, int y) const;
    void TryGetIndex(int hashKey, int& x, int& y) const;
    static int GetFValueHasKey(int g, int h) { return MRV::WrapAdd(g, h); }

    // Path from the target back to the first step after the start; nullopt when there is none.
    std::optional<PointArray> Router(int startm, int startn, int targetm, int targetn);
    std::optional<PointArray> Router(const std::shared_ptr<Cell>& start, const std::shared_ptr<Cell>& target);
    // The same path as a stack: the first step on top.
    std::shared_ptr<PointStack> Routerx(int startm, int startn, int targetm, int targetn);
    static std::optional<PointArray> GetRouterDataArr(const PointStack* routerData) {
        return PopOrder(routerData);
    }

    // The routes found last (the debug overlay draws them).
    RecentRoutes m_recentRoutes;

    // Cells expanded by the last search (for measurements).
    int64_t LastExpansions() const { return m_search.LastExpansions(); }
    // Bytes held by the grid and its search state (overrides counted by entry).
    size_t MemoryUse() const {
        return blocks.capacity() + dyblocks.size() * (sizeof(int) + 16) + m_search.MemoryUse();
    }

  private:
    bool StaticBlocked(int m, int n) const;
    void RefreshCell(int m, int n);
    void RebuildSearchGrid();

    int m_width = 0;
    int m_height = 0;
    MRV::GridSearch m_search;
    MRV::LoadGuard m_loadGuard;
};

}  // namespace MRV
