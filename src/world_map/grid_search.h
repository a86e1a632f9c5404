#pragma once
// The fast form of the block grid's A* search. Cell states live in one flat array with a generation
// stamp per search (no clearing between searches), nodes in a reused pool, and the open set in buckets
// keyed by f, each a first-in first-out list, so the order of expansion is exactly that of an ordered
// map from f to lists.
#include <cstdint>
#include <vector>

#include "world_map/grid_point.h"

namespace mrv {

class GridSearch {
  public:
    // A grid of width x height free cells; everything outside counts as blocked.
    void Reset(int width, int height);
    void SetBlocked(int m, int n, bool blocked);

    // Searches from (sm, sn) to (tm, tn), both inside the grid. Fills path from the target back to the
    // first step after the start and returns true when the target was reached.
    bool Search(int sm, int sn, int tm, int tn, MRV::PointArray& path);

    int64_t LastExpansions() const { return m_expansions; }
    // A search refused before it began expanded nothing.
    void ForgetExpansions() { m_expansions = 0; }
    size_t MemoryUse() const {
        return m_mark.capacity() * sizeof(uint32_t) + m_nodes.capacity() * sizeof(Node) +
               m_buckets.capacity() * sizeof(Bucket);
    }

  private:
    static constexpr uint32_t kBlocked = UINT32_MAX;
    struct Node {
        int32_t cell;
        int32_t g;
        int32_t parent;
        int32_t next;
    };
    struct Bucket {
        int32_t head = -1;
        int32_t tail = -1;
    };

    uint32_t NextGeneration();
    int32_t Cell(int m, int n) const { return (n + 1) * m_stride + (m + 1); }
    void Push(int32_t node, uint32_t key);
    int32_t PopMin();
    void ClearBuckets();

    int m_width = 0;
    int m_height = 0;
    int m_stride = 2;
    std::vector<uint32_t> m_mark;  // kBlocked, or the generation that opened or closed the cell
    uint32_t m_generation = 0;
    std::vector<Node> m_nodes;
    std::vector<Bucket> m_buckets;  // index f / 2: every f of one search has the parity of the start's
    uint32_t m_minBucket = 0;
    uint32_t m_lowBucket = UINT32_MAX;
    uint32_t m_highBucket = 0;
    int64_t m_open = 0;
    int64_t m_expansions = 0;
};

}  // namespace mrv
