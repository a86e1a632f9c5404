/*
 * Finds a route over linked spots with an A* search. Build numbers the ids densely and packs the
 * neighbours of each node into one shared array. Search only reads that graph and changes its
 * stamps and scratch buffers, so one Build serves many searches. Without a Build the start id has
 * no node, and Search returns false with an empty path.
 */
#include "world_map/spot_search.h"

#include <algorithm>
#include <functional>

namespace MRV {

void SpotSearch::Clear() {
    m_nodeOf.clear();
    m_nodes.clear();
    m_adj.clear();
    m_mark.clear();
    m_generation = 0;
}

void SpotSearch::Build(const std::vector<Spot>& spots, const std::vector<std::pair<int, int>>& links) {
    Clear();
    auto nodeFor = [&](int id) {
        auto [it, added] = m_nodeOf.try_emplace(id, int(m_nodes.size()));
        if (added) m_nodes.emplace_back();
        return it->second;
    };
    for (const Spot& s : spots) {
        Node& n = m_nodes[nodeFor(s.id)];
        n.x = s.x;
        n.y = s.y;
        n.hasSpot = true;
        n.important = s.important;
    }
    std::vector<uint32_t> degree;
    std::vector<std::pair<int, int>> pairs;
    pairs.reserve(links.size());
    for (auto [a, b] : links) pairs.emplace_back(nodeFor(a), nodeFor(b));
    // Sized only after the pairs are made, because an id that appears only in a link also adds a
    // node.
    degree.assign(m_nodes.size(), 0);
    for (auto [a, b] : pairs) ++degree[a], ++degree[b];
    uint32_t at = 0;
    for (size_t i = 0; i < m_nodes.size(); ++i) {
        // last starts equal to first and is the write cursor of the fill below. Degrees 1, 2, 1
        // give first 0, 1, 3.
        m_nodes[i].first = m_nodes[i].last = at;
        m_nodes[i].hasLinks = degree[i] > 0;
        at += degree[i];
    }
    m_adj.assign(at, -1);
    for (auto [a, b] : pairs) {
        m_adj[m_nodes[a].last++] = m_nodes[b].hasSpot ? b : -1;
        m_adj[m_nodes[b].last++] = m_nodes[a].hasSpot ? a : -1;
    }
    m_mark.assign(m_nodes.size(), 0);
}

bool SpotSearch::Search(int startId, int sx, int sy, int tx, int ty, int endx, int endy,
                        MRV::PointArray& path) {
    path.clear();
    // The new number makes all older stamps stale at once. On wrap to 0 they are cleared, since 0
    // means unmarked.
    if (++m_generation == 0) {
        std::fill(m_mark.begin(), m_mark.end(), 0u);
        m_generation = 1;
    }
    const uint32_t gen = m_generation;
    auto startNode = m_nodeOf.find(startId);
    m_pool.clear();
    m_heap.clear();
    m_pool.push_back({sx, sy, 0, -1, startNode == m_nodeOf.end() ? -1 : startNode->second});
    const std::greater<std::pair<int32_t, int32_t>> later;
    m_heap.emplace_back(Manhattan(sx, sy, tx, ty), 0);

    int32_t found = -1;
    int32_t foundNode = -1;
    while (!m_heap.empty()) {
        std::pop_heap(m_heap.begin(), m_heap.end(), later);
        const int32_t cur = m_heap.back().second;
        m_heap.pop_back();
        // A copy, because the push_back below may move the pool.
        const Open c = m_pool[cur];
        if (c.node < 0 || !m_nodes[c.node].hasLinks) continue;  // not closed either
        const Node& cn = m_nodes[c.node];
        for (uint32_t i = cn.first; i < cn.last; ++i) {
            const int32_t a = m_adj[i];
            if (a < 0 || m_mark[a] == gen) continue;
            const Node& p = m_nodes[a];
            const int32_t h = p.important ? 1 : Manhattan(p.x, p.y, tx, ty);
            const int32_t g = WrapAdd(c.g, Manhattan(c.x, c.y, p.x, p.y));
            if (CellDistance(p.x, p.y, endx, endy) <= 6.0f || (p.x == tx && p.y == ty)) {
                found = cur;
                foundNode = a;
                break;
            }
            // Marked on opening, so a cheaper way found later does not replace the first one.
            m_mark[a] = gen;
            m_pool.push_back({p.x, p.y, g, cur, a});
            m_heap.emplace_back(WrapAdd(g, h), int32_t(m_pool.size() - 1));
            std::push_heap(m_heap.begin(), m_heap.end(), later);
        }
        m_mark[c.node] = gen;
        if (found >= 0) break;
    }
    if (found < 0) return false;
    path.push_back({m_nodes[foundNode].x, m_nodes[foundNode].y});
    // The start entry has parent -1 and is left out: start, A, goal B gives B, A.
    for (int32_t i = found; m_pool[i].parent >= 0; i = m_pool[i].parent)
        path.push_back({m_pool[i].x, m_pool[i].y});
    return true;
}

}  // namespace MRV
