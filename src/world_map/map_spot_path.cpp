/*
 * Reads the spot graph of a map and plans routes over it. Parse collects spots and links in
 * locals, then replaces the members and builds m_search from the same data. The planner picks a
 * spot near the destination, tries Router from the spots nearest the start and keeps the shortest
 * route. Tests for blocked cells and cell-by-cell routes go to the block grid, so route queries
 * need both the graph and a grid.
 */
#include "world_map/map_spot_path.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/logger.h"
#include "engine/base/little_endian.h"
#include "world_map/map_block.h"

namespace MRV {

namespace {

constexpr uint32_t kVersionTag = 0x73726556;  // "Vers" read as a little-endian integer

// Reads little-endian values at byte offsets. The value readers check no bounds, so the caller
// must compare sizes first; Left gives 0 past the end instead of wrapping round.
class Reader {
  public:
    explicit Reader(std::span<const uint8_t> b) : m_bytes(b) {}
    size_t Left(size_t at) const { return at <= m_bytes.size() ? m_bytes.size() - at : 0; }
    uint32_t U32(size_t at) const { return engine::le::Load<uint32_t>(m_bytes.data() + at); }
    int32_t I32(size_t at) const { return engine::le::Load<int32_t>(m_bytes.data() + at); }
    float F32(size_t at) const { return engine::le::Load<float>(m_bytes.data() + at); }
    uint8_t U8(size_t at) const { return m_bytes[at]; }

  private:
    std::span<const uint8_t> m_bytes;
};

// floor(v) as a 32-bit integer; false when it is none.
bool FloorToInt(float v, int& out) {
    // A double holds both 32-bit limits exactly, which a float cannot. Floor rounds down below
    // zero too: -0.5 becomes -1, where a plain cast gives 0.
    double f = std::floor(double(v));
    // Written as a negated range test so that NaN, which fails both comparisons, is refused as
    // well.
    if (!(f >= -2147483648.0 && f <= 2147483647.0)) return false;
    out = int(f);
    return true;
}

}  // namespace

MapSpotPath::MapSpotPath() = default;
MapSpotPath::~MapSpotPath() = default;

std::shared_ptr<SFinderPointer> MapSpotPath::FindSpot(int id) const {
    auto it = m_spotIndex.find(id);
    return it == m_spotIndex.end() ? nullptr : m_spots[size_t(it->second)];
}

// The spots, their index, the links, the search and the recorded routes describe the same graph
// and must be emptied together: m_spotIndex holds positions in m_spots.
void MapSpotPath::Clear() {
    m_spots.clear();
    m_spotIndex.clear();
    m_links.clear();
    m_search.Clear();
    m_recentRoutes.Clear();
}

void MapSpotPath::Reset(const std::string& mapCode) {
    m_mapCode = mapCode;
    m_importIndexPairMap.fill(0.0f);
    Clear();
    IsPrepared = false;
}

// Null bytes leave the graph as it was. A failed parse does not lower IsPrepared; Reset does that
// when a load begins.
void MapSpotPath::OnSpotPathsLoaded(const std::vector<uint8_t>* bytes) {
    if (!bytes) return;
    Clear();
    if (Parse(*bytes)) IsPrepared = true;
}

bool MapSpotPath::Parse(std::span<const uint8_t> bytes) {
    Reader r(bytes);
    const bool versioned = bytes.size() >= 4 && r.U32(0) == kVersionTag;
    // The tag block of 32 bytes and five 4-byte floats come before the graph in a versioned file:
    // 32 + 20 = 52.
    const size_t graphAt = versioned ? 52 : 0;
    auto fail = [&](std::string_view why) {
        Logger::LogErrorText(m_mapCode + " spot path file: " + std::string(why));
        Clear();
        return false;
    };
    if (r.Left(graphAt) < 16 || bytes.size() < graphAt) return fail("shorter than its header");
    const int32_t count = r.I32(graphAt);
    const int32_t linkCount = r.I32(graphAt + 4);
    const size_t recordSize = versioned ? 16 : 13;
    if (count < 0 || linkCount < 0) return fail("negative spot or link count");
    const size_t recordsAt = graphAt + 16;
    // Worked out in 64 bits, since two large counts would overflow 32. Three spots and two links
    // in a versioned file need 3 x 16 + 2 x 8 = 64 bytes. This check covers the unchecked reads
    // below and keeps the reserve for the links within what the file can hold.
    const uint64_t need = uint64_t(count) * recordSize + uint64_t(linkCount) * 8;
    if (uint64_t(r.Left(recordsAt)) < need) return fail("shorter than the spots and links it announces");

    std::vector<std::shared_ptr<SFinderPointer>> spots;
    std::unordered_map<int, int> index;
    std::vector<MRV::SpotSearch::Spot> plain;
    for (int32_t i = 0; i < count; ++i) {
        const size_t at = recordsAt + size_t(i) * recordSize;
        auto p = std::make_shared<SFinderPointer>();
        p->key = r.I32(at);
        if (!FloorToInt(r.F32(at + 4), p->fPointX) || !FloorToInt(r.F32(at + 8), p->fPointY))
            return fail("spot " + std::to_string(p->key) + " lies at no integer cell");
        p->iImportantIndex = versioned ? r.I32(at + 12) : (r.U8(at + 12) != 0 ? 1 : 0);
        // The index stores the position the spot is about to take in spots. For a repeated id the
        // first record stays and the later one is skipped, so positions can fall behind the record
        // numbers in the file.
        if (!index.try_emplace(p->key, int(spots.size())).second) {
            Logger::LogErrorText(m_mapCode + "地图iPointIndex：" + std::to_string(p->key) + "请查找原因");
            continue;
        }
        plain.push_back({p->key, p->fPointX, p->fPointY, p->iImportantIndex != 0});
        spots.push_back(std::move(p));
    }
    std::unordered_map<int, std::vector<int>> links;
    std::vector<std::pair<int, int>> linkList;
    linkList.reserve(size_t(linkCount));
    const size_t linksAt = recordsAt + size_t(count) * recordSize;
    for (int32_t i = 0; i < linkCount; ++i) {
        const int a = r.I32(linksAt + size_t(i) * 8);
        const int b = r.I32(linksAt + size_t(i) * 8 + 4);
        // The ends are not compared with the spot ids, so the lists can name an id that FindSpot
        // does not know. A link from a spot to itself enters its list twice.
        links[a].push_back(b);
        links[b].push_back(a);
        linkList.emplace_back(a, b);
    }

    // No step can call fail from here on, so a bad file cannot leave half of its graph in the
    // members. An unversioned file leaves these five values at 0.
    m_importIndexPairMap.fill(0.0f);
    if (versioned)
        for (int i = 0; i < 5; ++i) m_importIndexPairMap[size_t(i)] = r.F32(32 + size_t(i) * 4);
    m_spots = std::move(spots);
    m_spotIndex = std::move(index);
    m_links = std::move(links);
    m_search.Build(plain, linkList);
    return true;
}

// The limit starts at the distance between the two points, so a spot has to be nearer to (x, y)
// than the end is. With the end 12 away, spots at 15, 8 and 8 give the first of the two at 8. A
// distance of 10 or less gives null, even if a spot lies on the cell.
std::shared_ptr<SFinderPointer> MapSpotPath::FindNearPointerDis(int x, int y, int endx, int endy) const {
    float c = MRV::CellDistance(x, y, endx, endy);
    if (c <= 10.0f) return nullptr;
    std::shared_ptr<SFinderPointer> best;
    for (const auto& s : m_spots) {
        if (s->fPointX == x && s->fPointY == y) return s;
        float d = MRV::CellDistance(s->fPointX, s->fPointY, x, y);
        if (d < c) {
            best = s;
            c = d;
        }
    }
    return best;
}

std::vector<int> MapSpotPath::NearestSpots(int x, int y, size_t count) const {
    std::vector<std::pair<float, int>> order;
    order.reserve(m_spots.size());
    for (size_t i = 0; i < m_spots.size(); ++i)
        order.emplace_back(MRV::CellDistance(m_spots[i]->fPointX, m_spots[i]->fPointY, x, y), int(i));
    // partial_sort needs its middle within the range, so a graph with fewer spots than asked for
    // lowers the count.
    count = std::min(count, order.size());
    // (distance, file position) is a strict order: the same as a stable sort by distance.
    std::partial_sort(order.begin(), order.begin() + ptrdiff_t(count), order.end());
    std::vector<int> out;
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) out.push_back(order[i].second);
    return out;
}

std::shared_ptr<MapSpotPath::FindSpotPointer> MapSpotPath::FindNearPointer(int x, int y, int endx, int endy) {
    // The two points are swapped on purpose: this looks for a spot near the destination, measured
    // from there. Null here, as for a trip of 10 or less, means there is no spot route to offer.
    auto targetSpot = FindNearPointerDis(endx, endy, x, y);
    if (!targetSpot) return nullptr;
    auto result = std::make_shared<FindSpotPointer>();
    size_t best = 1000000;
    std::optional<PointArray> bestRoute;
    for (int i : NearestSpots(x, y, 5)) {
        auto route = Router(m_spots[size_t(i)], targetSpot, endx, endy);
        // The length is the number of points, not the distance walked. Candidates come nearest
        // first and the test is strict, so of two equally short routes the nearer start spot
        // stays.
        if (route && !route->empty() && route->size() < best) {
            best = route->size();
            result->pointer = m_spots[size_t(i)];
            bestRoute = std::move(route);
        }
    }
    // When no candidate gave a route, the result is still returned, with a null pointer; callers
    // must check that as well as the result itself.
    result->reuterArr = PushInOrder(bestRoute);
    return result;
}

std::shared_ptr<SFinderPointer> MapSpotPath::FindNearPointer(int x, int y) {
    for (const auto& s : m_spots)
        if (s->fPointX == x && s->fPointY == y) return s;
    std::shared_ptr<SFinderPointer> kept;
    size_t best = 200;
    // Straight distance only picks the eight candidates; the grid route decides. A spot 3 cells
    // away behind a wall with a route of 40 points loses to one 6 cells away with a route of 9.
    // Routes of 200 points or more do not count.
    for (int i : NearestSpots(x, y, 8)) {
        const auto& s = m_spots[size_t(i)];
        auto path = BlockedRouter(x, y, s->fPointX, s->fPointY);
        if (path && !path->empty() && path->size() < best) {
            best = path->size();
            kept = s;
        }
    }
    return kept;
}

std::optional<PointArray> MapSpotPath::Router(const std::shared_ptr<SFinderPointer>& startPointer,
                                              const std::shared_ptr<SFinderPointer>& targetPointer, int endx,
                                              int endy) {
    if (!startPointer || !targetPointer) return std::nullopt;
    if (IsBlocked(startPointer->fPointX, startPointer->fPointY) ||
        IsBlocked(targetPointer->fPointX, targetPointer->fPointY))
        return std::nullopt;
    const int sx = startPointer->fPointX, sy = startPointer->fPointY;
    const int tx = targetPointer->fPointX, ty = targetPointer->fPointY;
    // start and target are members that each search past the checks above overwrites, so they show
    // the latest attempt even if it finds no route.
    start = std::make_shared<Cell>(sx, sy, nullptr, 0, 0, startPointer->key);
    target = std::make_shared<Cell>(tx, ty, nullptr, 0, 0, targetPointer->key);
    start->SetHVal(MRV::Manhattan(sx, sy, tx, ty));
    PointArray path;
    if (!m_search.Search(startPointer->key, sx, sy, tx, ty, endx, endy, path)) return std::nullopt;
    // Recorded after success only; a failed search leaves the recent routes unchanged.
    m_recentRoutes.Add(GridPoint(sx, sy), path);
    return path;
}

std::shared_ptr<PointStack> MapSpotPath::Routerx(const std::shared_ptr<SFinderPointer>& startPointer,
                                                 const std::shared_ptr<SFinderPointer>& targetPointer) {
    return PushInOrder(Router(startPointer, targetPointer, 0, 0));
}

std::optional<PointArray> MapSpotPath::BlockedRouter(int startm, int startn, int targetm, int targetn) {
    MapBlock* grid = Grid();
    if (!grid) return std::nullopt;
    return grid->Router(startm, startn, targetm, targetn);
}

bool MapSpotPath::IsBlocked(int m, int n) const {
    MapBlock* grid = Grid();
    // Without a grid every cell counts as blocked, so Router gives nothing, in line with
    // BlockedRouter.
    return !grid || grid->IsBlocked(m, n);
}

}  // namespace MRV
