#include "world_map/grid_search.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

namespace MRV {

namespace {
// Neighbour order of the search: dm outer, dn inner, from -1 to 1, skipping (0, 0).
constexpr int kDm[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
constexpr int kDn[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
constexpr int kCost[8] = {14, 10, 14, 10, 10, 14, 10, 14};

// The open neighbours as bits in visiting order, from the closed bits of the row above, the cell's own
// row and the row below (3 bits each: columns m - 1, m, m + 1).
constexpr std::array<uint8_t, 512> kFresh = [] {
    std::array<uint8_t, 512> t{};
    for (unsigned rows = 0; rows < 512; ++rows)
        for (int d = 0; d < 8; ++d) {
            const unsigned row = unsigned(kDn[d] + 1), column = unsigned(kDm[d] + 1);
            if (!(rows >> (row * 3 + column) & 1)) t[rows] |= uint8_t(1u << d);
        }
    return t;
}();

// How far a neighbour's f key (f / 2) lies from its parent's, by the signs of the parent's distance to the
// target along each axis (index (sx + 1) + 3 * (sy + 1)) and the direction: half the step cost plus the
// change of h, which is +10 or -10 per axis moved (towards the target or away).
struct Rises {
    int8_t by[9][8];
    uint8_t below[9];  // directions whose key lies below the parent's
};
constexpr Rises kRises = [] {
    Rises r{};
    for (int sy = -1; sy <= 1; ++sy)
        for (int sx = -1; sx <= 1; ++sx) {
            const int combo = (sx + 1) + 3 * (sy + 1);
            for (int d = 0; d < 8; ++d) {
                auto axis = [](int s, int step) { return step == 0 ? 0 : (s * step > 0 ? -10 : 10); };
                const int rise = (kCost[d] + axis(sx, kDm[d]) + axis(sy, kDn[d])) / 2;
                r.by[combo][d] = int8_t(rise);
                if (rise < 0) r.below[combo] |= uint8_t(1u << d);
            }
        }
    return r;
}();

void SetBit(std::vector<uint8_t>& bits, int32_t i, bool on) {
    if (on)
        bits[size_t(i) >> 3] |= uint8_t(1u << (i & 7));
    else
        bits[size_t(i) >> 3] &= uint8_t(~(1u << (i & 7)));
}
}  // namespace

void GridSearch::Reset(int width, int height) {
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
    m_stride = 8;
    m_shift = 3;
    while (m_stride < m_width + 2) m_stride *= 2, ++m_shift;
    const size_t cells = size_t(m_stride) * size_t(m_height + 2);
    m_blocked.assign(cells / 8 + 9, 0xFF);
    for (int n = 0; n < m_height; ++n)
        for (int m = 0; m < m_width; ++m) SetBit(m_blocked, Cell(m, n), false);
    m_closed = m_blocked;
}

void GridSearch::SetBlocked(int m, int n, bool blocked) {
    if (m < 0 || m >= m_width || n < 0 || n >= m_height) return;
    SetBit(m_blocked, Cell(m, n), blocked);
    SetBit(m_closed, Cell(m, n), blocked);
}

unsigned GridSearch::Around(int32_t cell) const {
    const uint32_t first = uint32_t(cell - 1);
    const uint8_t* at = m_closed.data() + (first >> 3);
    const size_t row = size_t(m_stride) >> 3;
    uint64_t above, here, below;
    std::memcpy(&above, at - row, sizeof above);
    std::memcpy(&here, at, sizeof here);
    std::memcpy(&below, at + row, sizeof below);
    const unsigned shift = first & 7;
    return unsigned(above >> shift & 7) | unsigned(here >> shift & 7) << 3 |
           unsigned(below >> shift & 7) << 6;
}

void GridSearch::ClearBuckets() {
    // Buckets below the lowest key taken are empty: a push below it lowers it.
    if (m_open > 0)
        std::fill(m_buckets.begin() + m_minBucket, m_buckets.begin() + m_highBucket + 1, Bucket{});
    m_open = 0;
    m_minBucket = UINT32_MAX;
    m_highBucket = 0;
}

bool GridSearch::Search(int sm, int sn, int tm, int tn, MRV::PointArray& path) {
    path.clear();
    m_expansions = 0;
    // The start is closed before any cell could be generated on it: a search for itself finds nothing.
    if (sm == tm && sn == tn) return false;
    if (sm < 0 || sm >= m_width || sn < 0 || sn >= m_height) return false;
    int32_t offset[8];
    for (int d = 0; d < 8; ++d) offset[d] = kDn[d] * m_stride + kDm[d];
    uint8_t* const closed = m_closed.data();
    ClearBuckets();

    // No neighbour of the start is the start, so closing it now is closing it after its expansion.
    const int32_t startCell = Cell(sm, sn);
    closed[startCell >> 3] |= uint8_t(1u << (startCell & 7));
    const uint32_t startKey = uint32_t(10 * (std::abs(tm - sm) + std::abs(tn - sn))) / 2;
    // Room for the keys of the start's neighbours; each expansion makes room for its own (at most
    // kMaxRise above its key) before pushing.
    if (m_buckets.size() < startKey + kMaxRise + 1) m_buckets.resize(startKey + kMaxRise + 1);
    Bucket* buckets = m_buckets.data();
    if (m_nodes.empty()) m_nodes.resize(64);
    m_nodes[0] = {startCell, -1, -1};
    size_t used = 1;
    buckets[startKey] = {0, 0};
    uint32_t minKey = startKey, highKey = startKey;
    int64_t open = 1, expansions = 0;

    int32_t found = -1;
    while (open > 0) {
        while (buckets[minKey].head < 0) ++minKey;
        const uint32_t key = minKey;
        Bucket& top = buckets[key];
        const int32_t current = top.head;
        const int32_t cell = m_nodes[size_t(current)].cell;
        top.head = m_nodes[size_t(current)].next;
        --open;
        ++expansions;
        const int cn = Row(cell);
        const int cm = Column(cell);
        const int dx = tm - cm, dy = tn - cn;
        // Blocked and visited cells fall at random: one table read instead of a branch per neighbour.
        unsigned fresh = kFresh[Around(cell)];
        if (std::abs(dx) <= 1 && std::abs(dy) <= 1) {
            // The target is a neighbour: the search ends when the visit reaches it.
            const int targetDir = (dx + 1) * 3 + (dy + 1) - (dx > 0 || (dx == 0 && dy > 0));
            if (fresh >> targetDir & 1) {
                found = current;
                break;
            }
        }
        const int combo = (dx > 0) - (dx < 0) + 1 + 3 * ((dy > 0) - (dy < 0) + 1);
        const int8_t* rise = kRises.by[combo];
        if (m_buckets.size() <= key + kMaxRise) {
            m_buckets.resize(std::max<size_t>(key + kMaxRise + 1, m_buckets.size() * 2));
            buckets = m_buckets.data();
        }
        if (m_nodes.size() < used + 8) m_nodes.resize(std::max<size_t>(used + 8, m_nodes.size() * 2));
        Node* const pool = m_nodes.data();
        // The only keys below this one are key - 3 (a diagonal step towards the target), and none lies
        // more than kMaxRise above it.
        minKey = key - 3 * uint32_t((fresh & kRises.below[combo]) != 0);
        highKey = std::max(highKey, key + kMaxRise);
        open += __builtin_popcount(fresh);
        for (; fresh; fresh &= fresh - 1) {
            const int d = __builtin_ctz(fresh);
            const int32_t k = cell + offset[d];
            closed[k >> 3] |= uint8_t(1u << (k & 7));
            const int32_t node = int32_t(used++);
            pool[node] = {k, -1, current};
            Bucket& b = buckets[key + uint32_t(int(rise[d]))];
            if (b.head < 0)
                b.head = node;
            else
                pool[b.tail].next = node;
            b.tail = node;
        }
    }
    m_minBucket = minKey;
    m_highBucket = highKey;
    m_open = open;
    m_expansions = expansions;
    ClearBuckets();
    // Every cell this search closed has a node: put their bytes back as the blocked set has them.
    const uint8_t* blocked = m_blocked.data();
    for (size_t i = 0; i < used; ++i) {
        const size_t byte = size_t(m_nodes[i].cell) >> 3;
        closed[byte] = blocked[byte];
    }
    if (found < 0) return false;
    path.push_back({tm, tn});
    for (int32_t i = found; m_nodes[size_t(i)].parent >= 0; i = m_nodes[size_t(i)].parent) {
        const int32_t c = m_nodes[size_t(i)].cell;
        path.push_back({Column(c), Row(c)});
    }
    return true;
}

}  // namespace MRV
