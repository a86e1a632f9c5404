/*
 * Computes expected routes and nearest spots with slow, simple code that keeps no state between
 * calls and only reads the grid and the spot graph. BlockRouter walks grid cells and SpotRouter
 * walks linked spots, both in the same way: Cells owns the search nodes, TakeLowest picks the next
 * one and Collect turns the parent chain into a route. Routes run from the destination back and
 * leave out the start. The FindNearPointer overloads rank spots by distance and run one of the
 * searches from or to the nearest few. Scan order and tie handling decide which of several equal
 * routes comes out, so changing them changes the expected answers.
 */
#pragma once
// Plain transcriptions of the two searches and the spot queries, written as literally as possible from
// their description: an ordered map from f to lists, hash maps for the open and closed cells, one
// allocation per cell. The fast implementations are checked against these, and the benchmark measures
// them side by side.
#include <algorithm>
#include <cstdlib>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "world_map/grid_point.h"
#include "world_map/map_block.h"
#include "world_map/map_spot_path.h"

namespace mrv::reference {

using MRV::CellDistance;
using MRV::Manhattan;
using MRV::WrapAdd;

// One search node. The parent is a plain pointer into the same Cells object and is null for the
// start; key holds the spot's id and stays 0 in the grid search.
struct Cell {
    int m = 0, n = 0;
    Cell* parent = nullptr;
    int gVal = 0, hVal = 0, fVal = 0;
    int key = 0;
};

// Owns the nodes of one search. Holding them by unique_ptr keeps their addresses fixed while the
// vector grows, which the parent pointers and the open and closed maps rely on. They are freed
// when the search returns, so results must be copied out first.
class Cells {
  public:
    Cell* Make(int m, int n, Cell* parent, int g, int h, int key = 0) {
        m_cells.push_back(std::make_unique<Cell>(Cell{m, n, parent, g, h, WrapAdd(g, h), key}));
        return m_cells.back().get();
    }

  private:
    std::vector<std::unique_ptr<Cell>> m_cells;
};

// Takes the first cell of the lowest key's list, removing the key when the list held exactly one.
inline Cell* TakeLowest(std::map<int, std::list<Cell*>>& openDict) {
    // The map must not be empty. It is sorted by f, so begin() is the lowest; cells are appended
    // at the back and taken from the front, so among equal f the oldest goes first.
    auto it = openDict.begin();
    Cell* cell = it->second.front();
    // Dropping the key with its last cell means openDict.empty() is true exactly when no cell is
    // left to expand.
    if (it->second.size() == 1)
        openDict.erase(it);
    else
        it->second.pop_front();
    return cell;
}

inline std::optional<MRV::PointArray> Collect(Cell* dest) {
    if (!dest) return std::nullopt;
    MRV::PointArray out;
    // Stops at the node without a parent, so the start is left out: a chain (0, 0), (1, 0), (2, 0)
    // gives {(2, 0), (1, 0)}, with the first step at the back.
    for (Cell* c = dest; c->parent; c = c->parent) out.push_back({c->m, c->n});
    return out;
}

// The block grid's A* search.
inline std::optional<MRV::PointArray> BlockRouter(const MRV::MapBlock& grid, int startm, int startn,
                                                  int targetm, int targetn, long long* expansions = nullptr) {
    const int W = grid.Width(), H = grid.Height();
    if (startm < 0 || startn < 0 || startm >= W || startn >= H) return std::nullopt;
    if (targetm < 0 || targetn < 0 || targetm >= W || targetn >= H) return std::nullopt;
    // Only the target is tested for being blocked, so a route may lead out of a blocked start
    // cell.
    if (grid.IsBlocked(targetm, targetn)) return std::nullopt;
    Cells cells;
    Cell* start = cells.Make(startm, startn, nullptr, 0, 0);
    Cell* target = cells.Make(targetm, targetn, nullptr, 0, 0);
    // Counts a diagonal as two straight steps. Where FACTOR_DIAGONAL is less than twice FACTOR
    // this overestimates, so the route found need not be the cheapest.
    auto heuristic = [&](int m, int n) {
        return MRV::MapBlock::FACTOR * (std::abs(target->m - m) + std::abs(target->n - n));
    };
    start->hVal = heuristic(start->m, start->n);
    start->fVal = start->gVal + start->hVal;

    std::map<int, std::list<Cell*>> openDict;
    std::unordered_map<int, Cell*> openDictKey;
    std::unordered_map<int, Cell*> closeDict;
    // The start is closed after its expansion and never generated as a neighbour. With start equal
    // to target the search therefore runs through all reachable cells and returns nullopt.
    openDict[start->fVal].push_back(start);
    Cell* destination = nullptr;
    long long expanded = 0;
    while (!openDict.empty() && !destination) {
        Cell* current = TakeLowest(openDict);
        ++expanded;
        // The break below leaves only the dn loop, so this loop has to test destination as well.
        for (int dm = -1; dm <= 1 && !destination; ++dm) {
            for (int dn = -1; dn <= 1; ++dn) {
                if (dm == 0 && dn == 0) continue;
                const int m = current->m + dm, n = current->n + dn;
                if (grid.IsBlocked(m, n)) continue;
                // Unique only for columns 0 to W - 1: with W = 6, (5, 0) gives 5 and (0, 1) gives
                // 6, but (-1, 1) would give 5 again.
                const int k = m + W * n;
                // Keys stay in openDictKey after their cell is taken, and a known cell is never
                // updated. The first way found to a cell fixes its parent and cost, even if a
                // cheaper one turns up later.
                if (closeDict.count(k) || openDictKey.count(k)) continue;
                const int step =
                    (dm != 0 && dn != 0) ? MRV::MapBlock::FACTOR_DIAGONAL : MRV::MapBlock::FACTOR;
                Cell* cell = cells.Make(m, n, current, current->gVal + step, heuristic(m, n));
                // The search ends as soon as the target is generated, without waiting for it to
                // become the lowest open cell.
                if (m == target->m && n == target->n) {
                    destination = cell;
                    break;
                }
                openDictKey[k] = cell;
                openDict[cell->fVal].push_back(cell);
            }
        }
        closeDict[current->m + W * current->n] = current;
    }
    openDictKey.clear();
    // Written only when a search ran; the early returns above leave the caller's value untouched.
    if (expansions) *expansions = expanded;
    return Collect(destination);
}

// The spot search over the graph of `spots`, testing start and target on `grid`.
inline std::optional<MRV::PointArray> SpotRouter(const MRV::MapSpotPath& spots, const MRV::MapBlock* grid,
                                                 const MRV::SFinderPointer* startPointer,
                                                 const MRV::SFinderPointer* targetPointer, int endx,
                                                 int endy) {
    if (!startPointer || !targetPointer) return std::nullopt;
    // Without a grid every position counts as blocked, so the search returns nullopt.
    auto blocked = [&](int m, int n) { return !grid || grid->IsBlocked(m, n); };
    if (blocked(startPointer->fPointX, startPointer->fPointY) ||
        blocked(targetPointer->fPointX, targetPointer->fPointY))
        return std::nullopt;
    Cells cells;
    Cell* start = cells.Make(startPointer->fPointX, startPointer->fPointY, nullptr, 0, 0, startPointer->key);
    Cell* target =
        cells.Make(targetPointer->fPointX, targetPointer->fPointY, nullptr, 0, 0, targetPointer->key);
    start->hVal = Manhattan(start->m, start->n, target->m, target->n);
    start->fVal = start->hVal;

    std::map<int, std::list<Cell*>> openDict;
    std::unordered_map<int, Cell*> openDictKey;
    std::unordered_map<int, Cell*> closeDict;
    openDict[start->fVal].push_back(start);
    const auto& links = spots.m_vecFinderLiner();
    Cell* destination = nullptr;
    while (!openDict.empty() && !destination) {
        Cell* current = TakeLowest(openDict);
        auto list = links.find(current->key);
        // A spot without links is a dead end; if it is the start, the open map is now empty and
        // the result is nullopt.
        if (list == links.end()) continue;
        for (int id : list->second) {
            if (closeDict.count(id) || openDictKey.count(id)) continue;
            auto p = spots.FindSpot(id);
            // A link may name an id that has no spot; it is skipped.
            if (!p) continue;
            // A non-zero iImportantIndex replaces the estimate by 1, which draws the search to
            // that spot. From (0, 0) towards (20, 0), a spot at (9, 0) gets f = 9 + 1 = 10 instead
            // of 9 + 11 = 20.
            const int h =
                p->iImportantIndex != 0 ? 1 : Manhattan(p->fPointX, p->fPointY, target->m, target->n);
            const int g = WrapAdd(current->gVal, Manhattan(current->m, current->n, p->fPointX, p->fPointY));
            Cell* cell = cells.Make(p->fPointX, p->fPointY, current, g, h, id);
            // The route may end at a spot other than the target if that spot lies within 6 of the
            // end point. The start itself is not tested, so a found route holds at least one spot.
            if (CellDistance(cell->m, cell->n, endx, endy) <= 6.0f ||
                (cell->m == target->m && cell->n == target->n)) {
                destination = cell;
                break;
            }
            openDictKey[id] = cell;
            openDict[cell->fVal].push_back(cell);
        }
        closeDict[current->key] = current;
    }
    openDictKey.clear();
    return Collect(destination);
}

// Spots ordered by distance to (x, y), equal distances in scan order.
inline std::vector<std::shared_ptr<MRV::SFinderPointer>> ByDistance(const MRV::MapSpotPath& spots, int x,
                                                                    int y) {
    auto all = spots.Spots();
    std::stable_sort(all.begin(), all.end(), [&](const auto& a, const auto& b) {
        return CellDistance(a->fPointX, a->fPointY, x, y) < CellDistance(b->fPointX, b->fPointY, x, y);
    });
    return all;
}

inline std::shared_ptr<MRV::SFinderPointer> FindNearPointerDis(const MRV::MapSpotPath& spots, int x, int y,
                                                               int endx, int endy) {
    // This distance is also the limit: a spot counts only if it is closer to (x, y) than (endx,
    // endy) is. Points 10 or less apart give null, even with a spot right on (x, y).
    float c = CellDistance(x, y, endx, endy);
    if (c <= 10) return nullptr;
    std::shared_ptr<MRV::SFinderPointer> best;
    for (const auto& s : spots.Spots()) {
        if (s->fPointX == x && s->fPointY == y) return s;
        float d = CellDistance(s->fPointX, s->fPointY, x, y);
        // The limit shrinks with each hit, and the strict comparison keeps the first of equally
        // near spots.
        if (d < c) best = s, c = d;
    }
    return best;
}

// isNull stays true only when no target spot was found. With a target but no route to it, isNull
// is false while pointer and route are empty.
struct PlannedRoute {
    bool isNull = true;
    std::shared_ptr<MRV::SFinderPointer> pointer;
    std::optional<MRV::PointArray> route;  // destination first
};

inline PlannedRoute FindNearPointer(const MRV::MapSpotPath& spots, const MRV::MapBlock* grid, int x, int y,
                                    int endx, int endy) {
    PlannedRoute out;
    // The two points are passed in swapped order: this looks for the spot nearest to the end point
    // that is closer to it than (x, y) is.
    auto target = FindNearPointerDis(spots, endx, endy, x, y);
    if (!target) return out;
    out.isNull = false;
    auto order = ByDistance(spots, x, y);
    size_t best = 1000000;
    for (size_t i = 0; i < order.size() && i < 5; ++i) {
        auto route = SpotRouter(spots, grid, order[i].get(), target.get(), endx, endy);
        // Length is the number of spots, not the distance covered. On equal length the earlier
        // candidate stays, which is the one nearer to (x, y).
        if (route && !route->empty() && route->size() < best) {
            best = route->size();
            out.pointer = order[i];
            out.route = route;
        }
    }
    return out;
}

inline std::shared_ptr<MRV::SFinderPointer> FindNearPointer(const MRV::MapSpotPath& spots,
                                                            const MRV::MapBlock& grid, int x, int y) {
    auto order = ByDistance(spots, x, y);
    // A spot right on (x, y) is the answer without a search; BlockRouter would return nullopt for
    // it, as start and target are the same cell.
    for (const auto& s : spots.Spots())
        if (s->fPointX == x && s->fPointY == y) return s;
    std::shared_ptr<MRV::SFinderPointer> kept;
    // Only routes of fewer than 200 cells count, so the result is null if none of the eight
    // nearest spots can be reached within 199 steps. A spot behind a wall can lose to a farther
    // one with a shorter walk.
    size_t best = 200;
    for (size_t i = 0; i < order.size() && i < 8; ++i) {
        auto path = BlockRouter(grid, x, y, order[i]->fPointX, order[i]->fPointY);
        if (path && path->size() >= 1 && path->size() < best) best = path->size(), kept = order[i];
    }
    return kept;
}

}  // namespace mrv::reference
