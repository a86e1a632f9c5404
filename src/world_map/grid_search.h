#pragma once
// The fast form of the block grid's A* search. The grid is two bit sets: blocked cells, and closed cells
// (the blocked ones plus those the running search opened; put back from the node list after each search).
// A cell's eight neighbours are three 3-bit reads. Open nodes are 12 bytes in a reused pool: g follows
// from the node's f bucket less its h. The open set is buckets keyed by f, each a first-in first-out list,
// so the order of expansion is exactly that of an ordered map from f to lists.
#include <cstdint>
#include <vector>

#include "world_map/grid_point.h"

namespace MRV {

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
        return m_blocked.capacity() + m_closed.capacity() + m_nodes.capacity() * sizeof(Node) +
               m_buckets.capacity() * sizeof(Bucket);
    }

  private:
    // Most a neighbour's f key (f / 2) lies above its parent's: a diagonal step away from the target.
    static constexpr uint32_t kMaxRise = 17;
    struct Node {
        int32_t cell;
        int32_t next;    // the next node of its bucket
        int32_t parent;  // the node it was reached from
    };
    struct Bucket {
        int32_t head = -1;
        int32_t tail = -1;
    };

    // Cells are numbered row by row with a border of blocked cells around the grid; rows are a power of two
    // of at least 8 cells long, so a cell's row and column are a shift and a mask, and the three rows
    // around a cell read their bits at the same place in their bytes.
    int32_t Cell(int m, int n) const { return (n + 1) * m_stride + (m + 1); }
    int Row(int32_t cell) const { return (cell >> m_shift) - 1; }
    int Column(int32_t cell) const { return (cell & (m_stride - 1)) - 1; }
    // Closed bits of the rows above, at and below a cell, columns m - 1 to m + 1: 9 bits, row by row.
    unsigned Around(int32_t cell) const;
    void ClearBuckets();

    int m_width = 0;
    int m_height = 0;
    int m_stride = 8;
    int m_shift = 3;
    std::vector<uint8_t> m_blocked;  // one bit per cell, and 8 spare bytes for whole-word reads
    std::vector<uint8_t> m_closed;
    std::vector<Node> m_nodes;      // the nodes of a search; only grows
    std::vector<Bucket> m_buckets;  // index f / 2: every f is even (h is a multiple of 10, g of 10s and 14s)
    uint32_t m_minBucket = 0;
    uint32_t m_highBucket = 0;
    int64_t m_open = 0;
    int64_t m_expansions = 0;
};

}  // namespace MRV
