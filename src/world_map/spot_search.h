#pragma once
// The fast form of the spot search: spots and link ids become dense node numbers with adjacency in one
// array, node states carry a generation stamp per search, and the open set is a heap ordered by
// (f, order of opening), which expands exactly as an ordered map from f to first-in first-out lists.
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "world_map/grid_point.h"

namespace MRV {

class SpotSearch {
  public:
    struct Spot {
        int id;
        int x;
        int y;
        bool important;
    };

    // spots in file order (ids unique), links in file order.
    void Build(const std::vector<Spot>& spots, const std::vector<std::pair<int, int>>& links);
    void Clear();

    // Searches from the start spot (id, cell) towards the target cell; the search ends at the first
    // generated spot within 6 cells of (endx, endy) or on the target cell. Fills path destination first.
    bool Search(int startId, int sx, int sy, int tx, int ty, int endx, int endy, MRV::PointArray& path);

  private:
    struct Node {
        int x = 0;
        int y = 0;
        bool hasSpot = false;
        bool important = false;
        bool hasLinks = false;
        uint32_t first = 0;  // adjacency in m_adj[first, last)
        uint32_t last = 0;
    };
    struct Open {
        int32_t x, y, g, parent, node;
    };

    std::unordered_map<int, int> m_nodeOf;
    std::vector<Node> m_nodes;
    std::vector<int32_t> m_adj;  // node numbers; -1 for an id without a spot
    std::vector<uint32_t> m_mark;
    uint32_t m_generation = 0;
    std::vector<Open> m_pool;
    std::vector<std::pair<int32_t, int32_t>> m_heap;  // (f, pool index)
};

}  // namespace MRV
