#include "world_map/grid_search.h"

#include <algorithm>
#include <cstdlib>

namespace mrv {

namespace {
// Neighbour order of the search: dm outer, dn inner, from -1 to 1, skipping (0, 0).
constexpr int kDm[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
constexpr int kDn[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
constexpr int kCost[8] = {14, 10, 14, 10, 10, 14, 10, 14};
}  // namespace

void GridSearch::Reset(int width, int height) {
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
    m_stride = m_width + 2;
    m_mark.assign(size_t(m_stride) * size_t(m_height + 2), kBlocked);
    for (int n = 0; n < m_height; ++n) std::fill_n(m_mark.begin() + Cell(0, n), m_width, 0u);
    m_generation = 0;
}

void GridSearch::SetBlocked(int m, int n, bool blocked) {
    if (m < 0 || m >= m_width || n < 0 || n >= m_height) return;
    uint32_t& mark = m_mark[Cell(m, n)];
    if (blocked)
        mark = kBlocked;
    else if (mark == kBlocked)
        mark = 0;
}

uint32_t GridSearch::NextGeneration() {
    if (m_generation >= kBlocked - 1) {
        for (uint32_t& mark : m_mark)
            if (mark != kBlocked) mark = 0;
        m_generation = 0;
    }
    return ++m_generation;
}

void GridSearch::Push(int32_t node, uint32_t key) {
    if (key >= m_buckets.size()) m_buckets.resize(std::max<size_t>(size_t(key) + 1, m_buckets.size() * 2));
    Bucket& b = m_buckets[key];
    m_nodes[node].next = -1;
    if (b.head < 0)
        b.head = node;
    else
        m_nodes[b.tail].next = node;
    b.tail = node;
    if (key < m_minBucket) m_minBucket = key;
    m_lowBucket = std::min(m_lowBucket, key);
    m_highBucket = std::max(m_highBucket, key);
    ++m_open;
}

int32_t GridSearch::PopMin() {
    while (m_buckets[m_minBucket].head < 0) ++m_minBucket;
    Bucket& b = m_buckets[m_minBucket];
    int32_t node = b.head;
    b.head = m_nodes[node].next;
    if (b.head < 0) b.tail = -1;
    --m_open;
    return node;
}

void GridSearch::ClearBuckets() {
    if (m_open > 0 && m_lowBucket <= m_highBucket)
        std::fill(m_buckets.begin() + m_lowBucket, m_buckets.begin() + m_highBucket + 1, Bucket{});
    m_open = 0;
    m_minBucket = UINT32_MAX;
    m_lowBucket = UINT32_MAX;
    m_highBucket = 0;
}

bool GridSearch::Search(int sm, int sn, int tm, int tn, MRV::PointArray& path) {
    path.clear();
    m_expansions = 0;
    // The start is closed before any cell could be generated on it: a search for itself finds nothing.
    if (sm == tm && sn == tn) return false;
    if (sm < 0 || sm >= m_width || sn < 0 || sn >= m_height) return false;
    const uint32_t gen = NextGeneration();
    int offset[8];
    for (int d = 0; d < 8; ++d) offset[d] = kDn[d] * m_stride + kDm[d];

    m_nodes.clear();
    ClearBuckets();
    // Keys are f / 2: f = g + h where h is a multiple of 10 and g a sum of 10s and 14s.
    m_nodes.push_back({Cell(sm, sn), 0, -1, -1});
    Push(0, uint32_t(10 * (std::abs(tm - sm) + std::abs(tn - sn))) / 2);

    int32_t found = -1;
    while (m_open > 0) {
        const int32_t cur = PopMin();
        ++m_expansions;
        const int32_t cell = m_nodes[cur].cell;
        const int32_t g = m_nodes[cur].g;
        const int cn = cell / m_stride - 1;
        const int cm = cell % m_stride - 1;
        for (int d = 0; d < 8; ++d) {
            const int32_t k = cell + offset[d];
            if (m_mark[k] >= gen) continue;  // blocked, opened or closed
            const int nm = cm + kDm[d];
            const int nn = cn + kDn[d];
            const int32_t ng = g + kCost[d];
            if (nm == tm && nn == tn) {
                found = cur;
                break;
            }
            const int32_t h = 10 * (std::abs(tm - nm) + std::abs(tn - nn));
            m_mark[k] = gen;
            const int32_t node = int32_t(m_nodes.size());
            m_nodes.push_back({k, ng, cur, -1});
            Push(node, uint32_t(ng + h) / 2);
        }
        if (m_mark[cell] != kBlocked) m_mark[cell] = gen;  // a blocked start stays blocked
        if (found >= 0) break;
    }
    ClearBuckets();
    if (found < 0) return false;
    path.push_back({tm, tn});
    for (int32_t i = found; m_nodes[i].parent >= 0; i = m_nodes[i].parent) {
        const int32_t c = m_nodes[i].cell;
        path.push_back({c % m_stride - 1, c / m_stride - 1});
    }
    return true;
}

}  // namespace mrv
