#include "world_map/map_block.h"

#include <gtest/gtest.h>

#include <random>

#include "reference_search.h"
#include "test_support.h"
#include "world_map/map_files.h"

using MRV::GridPoint;
using MRV::MapBlock;
using MRV::PointArray;
using mrv::test::ErrorLines;
using mrv::test::LoadGrid;

namespace {

// Grid from rows of text: '#' blocked, '.' free, a digit d stores the value d.
void LoadRows(MapBlock& grid, const std::vector<std::string>& rows) {
    const int h = int(rows.size()), w = int(rows[0].size());
    std::vector<uint8_t> cells(size_t(w * h));
    for (int n = 0; n < h; ++n)
        for (int m = 0; m < w; ++m) {
            char c = rows[size_t(n)][size_t(m)];
            cells[size_t(m) + size_t(n) * size_t(w)] = c == '#' ? 1 : c == '.' ? 0 : uint8_t(c - '0');
        }
    LoadGrid(grid, w, h, cells);
}

}  // namespace

// The header holds width 3 and height 2 as little-endian 16-bit numbers. Two bytes per cell
// follow, and only the low three bits of the first count: 0x0E gives 6, 0x0F gives 7 and 0x30
// gives 0.
TEST(MapBlockParse, TransposesColumnMajorFileAndKeepsThreeBits) {
    // 3 x 2 grid written by hand: column 0 = (n0, n1), column 1, column 2; second bytes are noise.
    std::vector<uint8_t> file = {3, 0, 2, 0, 0x01, 0xFF, 0x0E, 0xAA, 0x0F, 0, 0x02, 0, 0x05, 0, 0x30, 0x11};
    MapBlock grid;
    // The bounds must be set before parsing, because a file larger than them is refused.
    grid.ResetStorage(10, 10);
    ASSERT_TRUE(grid.Parse(file));
    EXPECT_EQ(grid.Width(), 3);
    EXPECT_EQ(grid.Height(), 2);
    // blocks is row-major: index m + n * W.
    EXPECT_EQ(grid.QueryBlockMN(0, 0), 1);
    EXPECT_EQ(grid.QueryBlockMN(0, 1), 6);
    EXPECT_EQ(grid.QueryBlockMN(1, 0), 7);
    EXPECT_EQ(grid.QueryBlockMN(1, 1), 2);
    EXPECT_EQ(grid.QueryBlockMN(2, 0), 5);
    EXPECT_EQ(grid.QueryBlockMN(2, 1), 0);
    // Index 1 is cell (1, 0), and index 3 is 0 + 1 * 3, cell (0, 1). Without the transposition the
    // two values would not land there.
    EXPECT_EQ(grid.GetIndex(1), 7);
    EXPECT_EQ(grid.GetIndex(3), 6);
}

TEST(MapBlockParse, BrokenFilesStopWithAnErrorAndLeaveTheGridUnprepared) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    auto full = MRV::files::WriteBlockFile(4, 4, std::vector<uint8_t>(16, 0));
    auto cut = full;
    cut.pop_back();
    // The sizes are signed: FF FF reads as -1, and FF 7F as 32767. The 11 x 10 file has all its
    // cells and fails only because the bounds are 10 x 10.
    std::vector<Case> cases = {
        {"empty", {}},
        {"half header", {4, 0, 4}},
        {"cells missing", cut},
        {"negative width", {0xFF, 0xFF, 1, 0, 0, 0}},
        {"past the bounds", MRV::files::WriteBlockFile(11, 10, std::vector<uint8_t>(110, 0))},
        {"huge header, no cells", {0xFF, 0x7F, 0xFF, 0x7F}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ErrorLines errors;
        MapBlock grid;
        grid.ResetStorage(10, 10);
        grid.OnBlocksLoaded(&c.bytes);
        EXPECT_FALSE(grid.IsPrepared);
        EXPECT_EQ(errors.lines.size(), 1u);
        // A grid that failed to load counts as blocked everywhere, so callers get no route instead
        // of one through unknown cells.
        EXPECT_TRUE(grid.IsBlocked(0, 0));
        EXPECT_FALSE(grid.Router(0, 0, 1, 1).has_value());
    }
    // Exactly at the bounds is fine, and so is a file with trailing bytes.
    MapBlock grid;
    grid.ResetStorage(10, 10);
    auto exact = MRV::files::WriteBlockFile(10, 10, std::vector<uint8_t>(100, 0));
    exact.push_back(9);
    grid.OnBlocksLoaded(&exact);
    EXPECT_TRUE(grid.IsPrepared);
}

TEST(MapBlock, UnpreparedGridBlocksEverything) {
    MapBlock grid;
    EXPECT_TRUE(grid.IsBlocked(0, 0));
    LoadRows(grid, {"...", "...", "..."});
    EXPECT_FALSE(grid.IsBlocked(1, 1));
    // Resetting after a good load takes the prepared state away again, and cell (1, 1), free a
    // moment ago, turns blocked.
    grid.ResetStorage(1000, 1000);
    EXPECT_FALSE(grid.IsPrepared);
    EXPECT_TRUE(grid.IsBlocked(1, 1));
    EXPECT_FALSE(grid.Router(0, 0, 2, 2).has_value());
    grid.OnBlocksLoaded(nullptr);
    EXPECT_FALSE(grid.IsPrepared);
}

TEST(MapBlock, OverridesDecideOverTheFileUntilTheNextLoad) {
    MapBlock grid;
    LoadRows(grid, {".#3", "##.", "..."});
    // All three neighbours of (0, 0) inside the grid are blocked, so the start is shut in.
    EXPECT_FALSE(grid.Router(0, 0, 2, 1));
    EXPECT_TRUE(grid.IsBlocked(1, 0));
    EXPECT_TRUE(grid.IsBlocked(2, 0));  // value 3 has bit 0 set
    grid.SetBlocked(1, 0, false);
    EXPECT_FALSE(grid.IsBlocked(1, 0));
    // QueryBlockMN still returns the stored 1, because the override lives in dyblocks and does not
    // change the file's value.
    EXPECT_EQ(grid.QueryBlockMN(1, 0), 1);
    grid.SetBlocked(0, 2, true);
    EXPECT_TRUE(grid.IsBlocked(0, 2));
    EXPECT_EQ(grid.dyblocks.size(), 2u);
    // Cells outside the grid are ignored, so the table keeps its two entries, (1, 0) and (0, 2).
    grid.SetBlocked(-1, 0, true);
    grid.SetBlocked(3, 0, true);
    EXPECT_EQ(grid.dyblocks.size(), 2u);
    // The freed cell carries the route now.
    EXPECT_EQ(grid.Router(0, 0, 2, 1), (PointArray{{2, 1}, {1, 0}}));
    // A second override for the same cell replaces the first.
    grid.SetBlocked(1, 0, true);
    EXPECT_FALSE(grid.Router(0, 0, 2, 1));
    grid.ResetStorage(1000, 1000);
    EXPECT_TRUE(grid.dyblocks.empty());
}

TEST(MapBlock, IndexerAndKeys) {
    MapBlock grid;
    LoadRows(grid, {"....", "...."});
    grid.SetIndex(5, 1);  // cell (1, 1)
    EXPECT_TRUE(grid.IsBlocked(1, 1));
    EXPECT_EQ(grid.GetIndex(5), 1);
    // With width 4 the key is 3 + 1 * 4 = 7, and TryGetIndex undoes it by division and remainder.
    EXPECT_EQ(grid.GenIndexHashKey(3, 1), 7);
    int x = -1, y = -1;
    grid.TryGetIndex(7, x, y);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 1);
    // -5 / 4 is -1 and the remainder is -1, so a negative key gives negative coordinates and not a
    // wrapped cell.
    grid.TryGetIndex(-5, x, y);  // truncating division
    EXPECT_EQ(y, -1);
    EXPECT_EQ(x, -1);
    ErrorLines errors;
    // Four accesses outside the storage follow, and each logs one error. The last one, (0,
    // 250000), becomes index 250000 * 4 = 1000000, just past the 1000 x 1000 cells.
    EXPECT_EQ(grid.GetIndex(-1), 0);
    EXPECT_EQ(grid.GetIndex(1000 * 1000), 0);
    grid.SetIndex(1000 * 1000, 1);
    EXPECT_EQ(grid.QueryBlockMN(0, 250000), 0);
    EXPECT_EQ(errors.lines.size(), 4u);
    // A grid without columns does not divide by zero.
    MapBlock empty;
    empty.TryGetIndex(42, x, y);
    EXPECT_EQ(x, 42);
    EXPECT_EQ(y, 0);
}

TEST(MapBlockRouter, EdgeCases) {
    MapBlock grid;
    LoadRows(grid, {".#..", "#...", "....", "...#"});
    // Diagonal past two blocked corners.
    EXPECT_EQ(grid.Router(0, 0, 1, 1), (PointArray{{1, 1}}));
    // Neighbour target: one point.
    EXPECT_EQ(grid.Router(2, 2, 2, 3), (PointArray{{2, 3}}));
    // Start equals target; target blocked; outside.
    EXPECT_FALSE(grid.Router(2, 2, 2, 2));
    EXPECT_FALSE(grid.Router(0, 0, 3, 3));
    EXPECT_FALSE(grid.Router(0, 0, 4, 0));
    EXPECT_FALSE(grid.Router(-1, 0, 2, 2));
    // A blocked start is searched from.
    EXPECT_TRUE(grid.Router(1, 0, 3, 0));
    // Routerx and GetRouterDataArr give the path from the first step.
    auto stack = grid.Routerx(0, 0, 3, 2);
    auto back = grid.Router(0, 0, 3, 2);
    ASSERT_TRUE(stack && back);
    auto forward = MapBlock::GetRouterDataArr(stack.get());
    ASSERT_TRUE(forward);
    EXPECT_EQ(forward->back(), (GridPoint{3, 2}));
    // Router starts at the target and GetRouterDataArr at the first step, so one of them is turned
    // round before comparing.
    std::reverse(back->begin(), back->end());
    EXPECT_EQ(*forward, *back);
    EXPECT_EQ(stack->size(), forward->size());  // not consumed
    EXPECT_FALSE(MapBlock::GetRouterDataArr(nullptr));
    EXPECT_FALSE(grid.Routerx(0, 0, 3, 3));
}

TEST(MapBlockRouter, UnreachableTargetSearchesTheWholeRegion) {
    MapBlock grid;
    LoadRows(grid, {"..#..", "..#..", "###..", "....."});
    long long expanded = 0;
    // The target is free, so the search cannot refuse it at once. It has to use up the closed 2 x
    // 2 corner at the start, which is the four expansions both searches report.
    EXPECT_FALSE(mrv::reference::BlockRouter(grid, 0, 0, 4, 0, &expanded));
    EXPECT_FALSE(grid.Router(0, 0, 4, 0));
    EXPECT_EQ(expanded, 4);
    EXPECT_EQ(grid.LastExpansions(), 4);
}

TEST(MapBlockRouter, EqualFGoesFirstInFirstOut) {
    // From (2, 2) to (2, 0) with (2, 1) blocked: the diagonals (1, 1) and (3, 1) both get f = 14 + 20.
    // (1, 1) was generated first, is expanded first and generates the target.
    MapBlock grid;
    LoadRows(grid, {".....", "..#..", "....."});
    // If the newer of two equal entries went first, the route would pass (3, 1) instead.
    EXPECT_EQ(grid.Router(2, 2, 2, 0), (PointArray{{2, 0}, {1, 1}}));
    EXPECT_EQ(mrv::reference::BlockRouter(grid, 2, 2, 2, 0), (PointArray{{2, 0}, {1, 1}}));
}

TEST(MapBlockRouter, MatchesTheReferenceOnRandomGrids) {
    // A fixed seed lets the same build draw the same grids again, so a failing round can be
    // repeated.
    std::mt19937 rng(20261223);
    int compared = 0, found = 0;
    for (int round = 0; round < 3000; ++round) {
        // Every tenth round allows sides up to 90, the others up to 30.
        std::uniform_int_distribution<int> size(1, round % 10 == 0 ? 90 : 30);
        const int w = size(rng), h = size(rng);
        std::uniform_real_distribution<double> dens(0.0, 0.5);
        auto cells = mrv::test::RandomCells(rng, w, h, dens(rng));
        MapBlock grid;
        LoadGrid(grid, w, h, cells, 100);
        // The range runs from -1 to the size itself, so starts, targets and overrides also fall
        // one cell outside the grid.
        std::uniform_int_distribution<int> mx(-1, w), ny(-1, h);
        std::bernoulli_distribution coin(0.5);
        for (int i = 0; i < (w * h) / 40; ++i) grid.SetBlocked(mx(rng), ny(rng), coin(rng));
        for (int q = 0; q < 6; ++q) {
            const int sm = mx(rng), sn = ny(rng), tm = mx(rng), tn = ny(rng);
            auto fast = grid.Router(sm, sn, tm, tn);
            auto ref = mrv::reference::BlockRouter(grid, sm, sn, tm, tn);
            // The whole route is compared, not its length, so the order among equally good cells
            // must match too.
            ASSERT_EQ(fast, ref) << "round " << round << " " << sm << "," << sn << " -> " << tm << "," << tn;
            ++compared;
            found += fast.has_value();
        }
    }
    EXPECT_GT(found, compared / 4);  // the table is not all misses
}

// One grid searched many times, overrides changing between searches: what a search closes must be put
// back exactly, or a later one would see cells as visited or free.
TEST(MapBlockRouter, RepeatedSearchesOnOneGridMatchTheReference) {
    std::mt19937 rng(77);
    const int w = 40, h = 30;
    MapBlock grid;
    LoadGrid(grid, w, h, mrv::test::RandomCells(rng, w, h, 0.3), 100);
    std::uniform_int_distribution<int> mx(0, w - 1), ny(0, h - 1);
    std::bernoulli_distribution coin(0.5);
    int found = 0;
    for (int q = 0; q < 400; ++q) {
        grid.SetBlocked(mx(rng), ny(rng), coin(rng));
        const int sm = mx(rng), sn = ny(rng), tm = mx(rng), tn = ny(rng);
        auto fast = grid.Router(sm, sn, tm, tn);
        ASSERT_EQ(fast, mrv::reference::BlockRouter(grid, sm, sn, tm, tn)) << "search " << q;
        found += fast.has_value();
    }
    EXPECT_GT(found, 100);
}

TEST(MapBlockRouter, ScriptSetSizePastTheStorageStaysInsideItsArrays) {
    MapBlock grid;
    LoadGrid(grid, 4, 4, std::vector<uint8_t>(16, 0), 4);
    grid.SetHeight(100);  // rows past the 16 bytes of storage count as blocked
    EXPECT_TRUE(grid.IsBlocked(0, 50));
    EXPECT_FALSE(grid.Router(0, 0, 0, 50));
    EXPECT_FALSE(grid.Router(0, 60, 0, 0));
    EXPECT_EQ(grid.Router(0, 4, 0, 3), mrv::reference::BlockRouter(grid, 0, 4, 0, 3));
    EXPECT_EQ(grid.Router(0, 0, 3, 3), mrv::reference::BlockRouter(grid, 0, 0, 3, 3));
    // Wider than the storage: columns past its 16 bytes are blocked, yet a start just past them steps back.
    grid.SetWidth(40);
    grid.SetHeight(1);
    EXPECT_TRUE(grid.IsBlocked(16, 0));
    for (auto [sm, tm] : {std::pair{16, 15}, {17, 15}, {30, 2}, {16, 3}})
        EXPECT_EQ(grid.Router(sm, 0, tm, 0), mrv::reference::BlockRouter(grid, sm, 0, tm, 0))
            << sm << " -> " << tm;
    EXPECT_TRUE(grid.Router(16, 0, 15, 0));
}
