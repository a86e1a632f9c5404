/*
 * Keeps the walkability of a map as one byte per cell plus sparse overrides, and finds routes over
 * it. A cell's index is m + n * width, in the static bytes and the overrides alike, and bit 0
 * marks it blocked. The search runs on a separate grid derived from both, so a change has to reach
 * it too: single cells through RefreshCell, a new size or new storage through RebuildSearchGrid.
 * Storage must be sized by ResetStorage before Parse can accept a file, and IsBlocked reports
 * every cell as blocked until IsPrepared is set.
 */
#include "world_map/map_block.h"

#include <algorithm>
#include <cstdlib>

#include "core/logger.h"
#include "engine/base/little_endian.h"

namespace MRV {

MapBlock::MapBlock() {
    RebuildSearchGrid();
}
MapBlock::~MapBlock() = default;

// The width is part of every index, so the whole search grid is rebuilt. Existing overrides keep
// their index and may then name another cell: 23 is (3, 2) at width 10 but (3, 1) at width 20.
void MapBlock::SetWidth(int w) {
    m_width = w;
    RebuildSearchGrid();
}

void MapBlock::SetHeight(int h) {
    m_height = h;
    RebuildSearchGrid();
}

void MapBlock::ResetStorage(int maxWidth, int maxHeight) {
    m_maxWidth = maxWidth;
    m_maxHeight = maxHeight;
    // Negative bounds count as zero, and the product is taken in 64 bits so that it cannot
    // overflow int.
    int64_t cells = int64_t(std::max(maxWidth, 0)) * int64_t(std::max(maxHeight, 0));
    blocks.assign(size_t(cells), 0);
    dyblocks.clear();
    m_recentRoutes.Clear();
    IsPrepared = false;
    RebuildSearchGrid();
}

void MapBlock::OnBlocksLoaded(const std::vector<uint8_t>* bytes) {
    if (!bytes) return;
    if (Parse(*bytes)) IsPrepared = true;
}

bool MapBlock::Parse(std::span<const uint8_t> bytes) {
    if (bytes.size() < 4) {
        Logger::LogError("block file too short: {0} bytes, the header needs 4", bytes.size());
        IsPrepared = false;
        return false;
    }
    const int w = engine::le::Load<int16_t>(bytes.data());
    const int h = engine::le::Load<int16_t>(bytes.data() + 2);
    const int64_t cells = int64_t(w) * int64_t(h);
    // The sign tests are needed beside the cell count, since two negative sizes multiply to a
    // positive one.
    if (w < 0 || h < 0 || cells > int64_t(blocks.size())) {
        Logger::LogError("block grid {0} x {1} does not fit the map bounds {2} x {3}", w, h, m_maxWidth,
                         m_maxHeight);
        IsPrepared = false;
        return false;
    }
    // Each cell takes two bytes in the file; only the low three bits of the first are kept.
    if (int64_t(bytes.size()) - 4 < 2 * cells) {
        Logger::LogError("block file of {0} bytes is short of the {1} x {2} cells it announces", bytes.size(),
                         w, h);
        IsPrepared = false;
        return false;
    }
    m_width = w;
    m_height = h;
    // The file runs column by column, the grid row by row.
    const uint8_t* p = bytes.data() + 4;
    // For a 3 x 2 grid the second cell read is (0, 1), which goes to index 0 + 1 * 3 = 3.
    for (int m = 0; m < w; ++m)
        for (int n = 0; n < h; ++n, p += 2) blocks[size_t(m) + size_t(n) * size_t(w)] = *p & 7;
    RebuildSearchGrid();
    return true;
}

// Callers check the coordinates first, as a negative index is not caught here. An override wins
// over the static byte in both directions, but cells past the storage stay blocked whatever the
// overrides say.
bool MapBlock::StaticBlocked(int m, int n) const {
    const int64_t idx = int64_t(m) + int64_t(n) * m_width;
    if (idx >= int64_t(blocks.size())) return true;
    auto it = dyblocks.find(int(idx));
    if (it != dyblocks.end()) return (it->second & 1) != 0;
    return (blocks[size_t(idx)] & 1) != 0;
}

bool MapBlock::IsBlocked(int m, int n) const {
    if (!IsPrepared || !CheckValidateIndex(m, n)) return true;
    return StaticBlocked(m, n);
}

// Passing false stores an override of 0, which opens a statically blocked cell; it does not remove
// the entry.
void MapBlock::SetBlocked(int m, int n, bool blocked) {
    if (!CheckValidateIndex(m, n)) return;
    dyblocks[m + n * m_width] = blocked ? 1 : 0;
    RefreshCell(m, n);
}

uint8_t MapBlock::QueryBlockMN(int m, int n) const {
    const int64_t idx = int64_t(m) + int64_t(n) * m_width;
    if (idx < 0 || idx >= int64_t(blocks.size())) {
        Logger::LogError("QueryBlockMN({0}, {1}) lies outside the block storage", m, n);
        return 0;
    }
    return blocks[size_t(idx)];
}

uint8_t MapBlock::GetIndex(int index) const {
    if (index < 0 || size_t(index) >= blocks.size()) {
        Logger::LogError("block index {0} lies outside the block storage", index);
        return 0;
    }
    return blocks[size_t(index)];
}

void MapBlock::SetIndex(int index, uint8_t value) {
    if (index < 0 || size_t(index) >= blocks.size()) {
        Logger::LogError("block index {0} lies outside the block storage", index);
        return;
    }
    blocks[size_t(index)] = value;
    // At width 10, index 23 refreshes cell (3, 2). An override on that cell still decides whether
    // it is blocked. The test also prevents a division by zero.
    if (m_width > 0) RefreshCell(index % m_width, index / m_width);
}

int MapBlock::GenIndexHashKey(int x, int y) const {
    return MRV::WrapAdd(x, MRV::WrapMul(y, m_width));
}

// Inverse of GenIndexHashKey for cells inside the grid: at width 10, key 23 gives x = 3 and y = 2.
void MapBlock::TryGetIndex(int hashKey, int& x, int& y) const {
    // A grid without columns has one row of keys.
    y = m_width > 0 ? hashKey / m_width : 0;
    x = MRV::WrapSub(hashKey, MRV::WrapMul(y, m_width));
}

// The search grid ignores IsPrepared: an unprepared grid blocks every target before a search starts.
void MapBlock::RefreshCell(int m, int n) {
    m_search.SetBlocked(m, n, !CheckValidateIndex(m, n) || StaticBlocked(m, n));
}

// Limits the search grid to what the storage can back: 25 bytes at width 10 fill three rows, the
// last in part, so at most four rows are kept however large the height is.
void MapBlock::RebuildSearchGrid() {
    int w = std::max(m_width, 0);
    int h = std::max(m_height, 0);
    // Rows past the storage are blocked: one of them closes the search grid, a start beyond it has no
    // free neighbour.
    if (w > 0)
        h = int(std::min<int64_t>(h, (int64_t(blocks.size()) + w - 1) / w + 1));
    else
        h = 0;
    // So are columns past it in every row: one of them closes the search grid too (a start there may
    // still step back into the storage).
    const int searchWidth = int(std::min<int64_t>(w, int64_t(blocks.size()) + 1));
    m_search.Reset(searchWidth, h);
    for (int n = 0; n < h; ++n) {
        const int64_t row = int64_t(n) * w;
        for (int m = 0; m < searchWidth; ++m)
            if (row + m >= int64_t(blocks.size()) || (blocks[size_t(row + m)] & 1))
                m_search.SetBlocked(m, n, true);
    }
    // Overrides are applied last because they replace the static state set above.
    for (const auto& [idx, value] : dyblocks)
        if (w > 0 && idx >= 0 && idx < int64_t(blocks.size()))
            m_search.SetBlocked(idx % w, idx / w, (value & 1) != 0);
}

std::optional<PointArray> MapBlock::Router(int startm, int startn, int targetm, int targetn) {
    return Router(std::make_shared<Cell>(startm, startn, nullptr, 0, 0),
                  std::make_shared<Cell>(targetm, targetn, nullptr, 0, 0));
}

std::optional<PointArray> MapBlock::Router(const std::shared_ptr<Cell>& s, const std::shared_ptr<Cell>& t) {
    // Only the target has to be free; a start on a blocked cell is allowed. A refused request
    // leaves start and target from the earlier search in place.
    if (!s || !t || !CheckValidateIndex(s->m, s->n) || !CheckValidateIndex(t->m, t->n) ||
        IsBlocked(t->m, t->n)) {
        m_search.ForgetExpansions();
        return std::nullopt;
    }
    start = s;
    target = t;
    // Ten per step along each axis: from (1, 2) to (4, 6) this is 10 * (3 + 4) = 70. It is stored
    // on the start cell only; the search itself receives just the coordinates.
    start->SetHVal(FACTOR * (std::abs(t->m - s->m) + std::abs(t->n - s->n)));
    PointArray path;
    if (!m_search.Search(s->m, s->n, t->m, t->n, path)) return std::nullopt;
    m_recentRoutes.Add(GridPoint(s->m, s->n), path);
    return path;
}

// The path runs from the target back to the first step, so pushing it in order leaves the first
// step on top.
std::shared_ptr<PointStack> MapBlock::Routerx(int startm, int startn, int targetm, int targetn) {
    return PushInOrder(Router(startm, startn, targetm, targetn));
}

}  // namespace MRV
