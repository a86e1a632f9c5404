/*
 * Checks how spot files become a graph, which routes are found over it, and which spot is picked
 * as nearest. Each test fills a SpotFile in memory and turns it into bytes with WriteSpotFile. The
 * bytes go either straight to Parse or through OnSpotPathsLoaded, whose outcome shows in
 * IsPrepared and the error log. Searches also need a block grid from SetBlockGrid, since start and
 * target spots are tested on it. Small hand-made graphs pin down exact routes; random graphs are
 * then compared with the slow searches in mrv::reference.
 */
#include "world_map/map_spot_path.h"

#include <gtest/gtest.h>

#include <random>

#include "reference_search.h"
#include "test_support.h"
#include "world_map/map_files.h"

using MRV::GridPoint;
using MRV::MapBlock;
using MRV::MapSpotPath;
using MRV::PointArray;
using MRV::files::SpotFile;
using mrv::test::ErrorLines;

namespace {

// An open grid of w by h cells with a spot graph over it, both loaded from file bytes. spots gets
// the address of grid, so cells blocked later by a test count in the next search. A copied Fixture
// would still point at the grid of the first one.
struct Fixture {
    MapBlock grid;
    MapSpotPath spots;
    Fixture(int w, int h, const SpotFile& file) {
        mrv::test::LoadGrid(grid, w, h, std::vector<uint8_t>(size_t(w * h), 0));
        spots.SetBlockGrid(&grid);
        spots.Reset("m1");
        auto bytes = MRV::files::WriteSpotFile(file);
        spots.OnSpotPathsLoaded(&bytes);
    }
};

}  // namespace

TEST(MapSpotPathParse, BothFormsAndTheirFields) {
    SpotFile v;
    v.header = {1.5f, 2, 3, 4, 5};
    v.spots = {{7, 3.9f, -0.5f, 42}, {8, 10, 20, 0}};
    // Links count both ways and repeats are kept: {7, 8} and {8, 7} each add an 8 to the list of
    // 7. Id 99 gets a list although no spot has that id.
    v.links = {{7, 8}, {8, 7}, {7, 99}};
    MapSpotPath p;
    auto bytes = MRV::files::WriteSpotFile(v);
    ASSERT_TRUE(p.Parse(bytes));
    EXPECT_EQ(p.m_importIndexPairMap[0], 1.5f);
    EXPECT_EQ(p.m_importIndexPairMap[4], 5.0f);
    ASSERT_EQ(p.Spots().size(), 2u);
    // Coordinates are rounded down, not cut towards zero: 3.9 gives 3 and -0.5 gives -1.
    EXPECT_EQ(p.Spots()[0]->fPointX, 3);
    EXPECT_EQ(p.Spots()[0]->fPointY, -1);
    EXPECT_EQ(p.Spots()[0]->iImportantIndex, 42);
    EXPECT_EQ(p.m_vecFinderLiner().at(7), (std::vector<int>{8, 8, 99}));
    EXPECT_EQ(p.m_vecFinderLiner().at(99), (std::vector<int>{7}));

    SpotFile u = v;
    u.versioned = false;
    u.spots = {{1, 0, 0, 7}, {2, 1, 1, 0}};
    bytes = MRV::files::WriteSpotFile(u);
    // The unversioned form takes 13 bytes a spot and 8 a link, here 16 + 26 + 24 = 66 bytes.
    EXPECT_EQ(bytes.size(), 16u + 2 * 13 + 3 * 8);
    ASSERT_TRUE(p.Parse(bytes));
    // In this form the important index comes back as a plain flag: the 7 written above reads as 1.
    EXPECT_EQ(p.Spots()[0]->iImportantIndex, 1);
    EXPECT_EQ(p.Spots()[1]->iImportantIndex, 0);
    // p still held 1.5 here from the first Parse, so parsing again must not leave old header
    // values behind.
    EXPECT_EQ(p.m_importIndexPairMap[0], 0.0f);
}

TEST(MapSpotPathParse, DuplicateIdKeepsTheFirstWithTheErrorLine) {
    SpotFile f;
    f.spots = {{5, 1, 1, 0}, {5, 9, 9, 0}, {6, 2, 2, 0}};
    MapSpotPath p;
    // The code given to Reset is what the error line below starts with.
    p.Reset("1001");
    ErrorLines errors;
    auto bytes = MRV::files::WriteSpotFile(f);
    p.OnSpotPathsLoaded(&bytes);
    EXPECT_TRUE(p.IsPrepared);
    ASSERT_EQ(p.Spots().size(), 2u);
    EXPECT_EQ(p.FindSpot(5)->fPointX, 1);
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_EQ(errors.lines[0], "1001地图iPointIndex：5请查找原因");
}

TEST(MapSpotPathParse, BrokenFilesStopWithAnErrorAndLeaveTheGraphUnprepared) {
    SpotFile f;
    f.spots = {{1, 0, 0, 0}, {2, 3, 3, 0}};
    f.links = {{1, 2}};
    auto good = MRV::files::WriteSpotFile(f);
    auto cut = good;
    cut.pop_back();
    auto nan = f;
    // The bad value sits in the second spot, behind a good one. Spots() must still end up empty,
    // so no half-read graph may remain.
    nan.spots[1].x = std::numeric_limits<float>::quiet_NaN();
    auto huge = f;
    // 3e9 is above 2147483647, the largest 32-bit int.
    huge.spots[1].y = 3e9f;
    std::vector<uint8_t> negative = MRV::files::WriteSpotFile(SpotFile{false, {}, {}, {}});
    // The spot count is in the first four bytes; all bits set read as -1.
    negative[0] = 0xFF, negative[1] = 0xFF, negative[2] = 0xFF, negative[3] = 0xFF;
    std::vector<uint8_t> bigCount = MRV::files::WriteSpotFile(SpotFile{false, {}, {}, {}});
    // With no spots, the link count is in bytes 4 to 7. Low byte first they read 0x7FFFFFFF, so
    // 2147483647 links in a file that holds none.
    bigCount[4] = 0xFF, bigCount[5] = 0xFF, bigCount[6] = 0xFF, bigCount[7] = 0x7F;
    std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
        {"empty", {}},
        {"version tag only", {'V', 'e', 'r', 's'}},
        {"versioned header cut", std::vector<uint8_t>(good.begin(), good.begin() + 60)},
        {"last link cut", cut},
        {"NaN coordinate", MRV::files::WriteSpotFile(nan)},
        {"coordinate past 32 bits", MRV::files::WriteSpotFile(huge)},
        {"negative spot count", negative},
        {"link count past the file", bigCount},
    };
    for (auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        // A new listener for each case keeps the lines of earlier cases out of the count.
        ErrorLines errors;
        MapSpotPath p;
        p.Reset("m");
        p.OnSpotPathsLoaded(&bytes);
        EXPECT_FALSE(p.IsPrepared);
        EXPECT_TRUE(p.Spots().empty());
        EXPECT_EQ(errors.lines.size(), 1u);
    }
    MapSpotPath p;
    p.OnSpotPathsLoaded(&good);
    EXPECT_TRUE(p.IsPrepared);
    p.OnSpotPathsLoaded(nullptr);  // a failed load changes nothing
    EXPECT_TRUE(p.IsPrepared);
}

TEST(MapSpotPathRouter, RoutesRunDestinationFirstAndStopNearTheEnd) {
    SpotFile f;
    f.spots = {{1, 0, 0, 0}, {2, 10, 0, 0}, {3, 20, 0, 0}, {4, 30, 0, 0}, {5, 40, 0, 0}};
    f.links = {{1, 2}, {2, 3}, {3, 4}, {4, 5}};
    Fixture fx(50, 50, f);
    auto& p = fx.spots;
    // The start spot is left out, so four links give four points.
    EXPECT_EQ(p.Router(p.FindSpot(1), p.FindSpot(5), 40, 0),
              (PointArray{{40, 0}, {30, 0}, {20, 0}, {10, 0}}));
    // An end near spot 3 stops the route there, short of the target spot.
    EXPECT_EQ(p.Router(p.FindSpot(1), p.FindSpot(5), 22, 3), (PointArray{{20, 0}, {10, 0}}));
    // Routerx ends at (0, 0): only the target (or a spot near the origin) stops it.
    auto stack = p.Routerx(p.FindSpot(5), p.FindSpot(1));
    // The stack has the first step on top, so GetRouterDataArr lists the points in walking order,
    // the reverse of what Router returns.
    ASSERT_TRUE(stack);
    EXPECT_EQ(stack->top(), (GridPoint{30, 0}));
    EXPECT_EQ(MapSpotPath::GetRouterDataArr(stack.get()), (PointArray{{30, 0}, {20, 0}, {10, 0}, {0, 0}}));
    // A blocked start or target spot is no search.
    fx.grid.SetBlocked(40, 0, true);
    // Spot 5 stands on the cell just blocked; it is the target here and the start in the next
    // call.
    EXPECT_FALSE(p.Router(p.FindSpot(1), p.FindSpot(5), 40, 0));
    EXPECT_FALSE(p.Router(p.FindSpot(5), p.FindSpot(1), 0, 0));
    EXPECT_FALSE(p.Router(nullptr, p.FindSpot(1), 0, 0));
    // Without a grid every spot counts as blocked.
    p.SetBlockGrid(nullptr);
    // Cell (30, 0) is free in fx.grid, so this miss comes from the missing grid.
    EXPECT_FALSE(p.Router(p.FindSpot(1), p.FindSpot(4), 30, 0));
}

TEST(MapSpotPathRouter, ImportantSpotsDrawTheSearch) {
    // Two ways from 1 to 4: over 2 (short) or over 3 (long, but important: h = 1).
    SpotFile f;
    f.spots = {{1, 0, 0, 0}, {2, 5, 5, 0}, {3, 0, 30, 1}, {4, 20, 20, 0}};
    f.links = {{1, 2}, {1, 3}, {2, 4}, {3, 4}};
    Fixture fx(50, 50, f);
    auto& p = fx.spots;
    // Spot 2 opens with g 10 + h 30 = 40 and spot 3 with g 30 + h 1 = 31. Spot 3 is therefore
    // taken first and reaches 4, although its way costs 60 and the one over 2 costs 40.
    EXPECT_EQ(p.Router(p.FindSpot(1), p.FindSpot(4), 20, 20), (PointArray{{20, 20}, {0, 30}}));
    EXPECT_EQ(mrv::reference::SpotRouter(p, &fx.grid, p.FindSpot(1).get(), p.FindSpot(4).get(), 20, 20),
              (PointArray{{20, 20}, {0, 30}}));
}

TEST(MapSpotPathQueries, NearestSpots) {
    SpotFile f;
    f.spots = {{1, 0, 0, 0}, {2, 4, 0, 0},  {3, 0, 4, 0}, {6, 2, 5, 0},
               {7, 2, 6, 0}, {4, 30, 0, 0}, {5, 40, 0, 0}};
    f.links = {{1, 4}, {2, 4}, {3, 4}, {4, 5}};
    Fixture fx(50, 50, f);
    auto& p = fx.spots;
    // End within 10 cells: nothing.
    EXPECT_FALSE(p.FindNearPointer(0, 0, 10, 0));
    // The offsets 6 and 8 make a distance of exactly 10, which still counts as within.
    EXPECT_FALSE(p.FindNearPointerDis(0, 0, 6, 8));
    // Walker at (2, 0): the five nearest are 1 and 2 (both 2 away), 3, 6 and 7; 6 and 7 have no links.
    // 1, 2 and 3 reach spot 5 in two points; the nearest wins, among equal distances the first scanned.
    auto plan = p.FindNearPointer(2, 0, 40, 0);
    ASSERT_TRUE(plan && plan->pointer);
    EXPECT_EQ(plan->pointer->key, 1);
    EXPECT_EQ(MapSpotPath::GetRouterDataArr(plan->reuterArr.get()), (PointArray{{30, 0}, {40, 0}}));
    // A spot at the position itself is taken without a grid search.
    EXPECT_EQ(p.FindNearPointer(4, 0)->key, 2);
    // These three cells are all the neighbours the corner (0, 0) has, so the spot there is cut off
    // without being blocked itself.
    fx.grid.SetBlocked(1, 0, true);
    fx.grid.SetBlocked(1, 1, true);
    fx.grid.SetBlocked(0, 1, true);
    // From (1, 2): spot 1 is walled in; spot 3 at (0, 4) is the nearest reachable.
    EXPECT_EQ(p.FindNearPointer(1, 2)->key, 3);
    // Nothing reachable within 199 steps: null.
    MapSpotPath far;
    SpotFile g;
    g.spots = {{1, 0, 0, 0}};
    auto bytes = MRV::files::WriteSpotFile(g);
    far.Parse(bytes);
    far.SetBlockGrid(&fx.grid);
    EXPECT_FALSE(far.FindNearPointer(5, 5));
    // No route from any of the five nearest: a result with empty fields.
    auto none = far.FindNearPointer(30, 30, 0, 0);
    // Spot 1 is found as the target but has no links, so no route starts. A caller must test
    // pointer, not just the result.
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->pointer);
    EXPECT_FALSE(none->reuterArr);
}

TEST(MapSpotPathRouter, MatchesTheReferenceOnRandomGraphs) {
    // The fixed seed makes a failing round come up again on the next run.
    std::mt19937 rng(5302);
    int compared = 0, found = 0;
    for (int round = 0; round < 600; ++round) {
        const int w = 60, h = 60;
        MapBlock grid;
        mrv::test::LoadGrid(grid, w, h, mrv::test::RandomCells(rng, w, h, 0.2));
        SpotFile f;
        f.versioned = round % 2 == 0;
        // Ids from 0 to 50 allow repeated ids and links to spots that do not exist. Coordinates
        // stay on the 60 by 60 grid.
        std::uniform_int_distribution<int> count(1, 40), coord(0, 59), id(0, 50), imp(0, 6);
        const int n = count(rng);
        for (int i = 0; i < n; ++i)
            f.spots.push_back({id(rng), float(coord(rng)) + 0.5f, float(coord(rng)), imp(rng) == 0 ? 1 : 0});
        const int links = count(rng) * 2;
        for (int i = 0; i < links; ++i) f.links.emplace_back(id(rng), id(rng));
        MapSpotPath spots;
        spots.SetBlockGrid(&grid);
        auto bytes = MRV::files::WriteSpotFile(f);
        engine::Debug::SetConsoleOutput(false);  // duplicate ids are part of the table
        const bool parsed = spots.Parse(bytes);
        // Switched back on before the assertion, which would leave the test at once on failure.
        engine::Debug::SetConsoleOutput(true);
        ASSERT_TRUE(parsed);
        const auto& all = spots.Spots();
        // An empty list would make size() - 1 wrap around. It cannot be empty: n is at least 1 and
        // a repeated id keeps its first spot.
        std::uniform_int_distribution<size_t> pick(0, all.size() - 1);
        for (int q = 0; q < 8; ++q) {
            auto a = all[pick(rng)], b = all[pick(rng)];
            // Odd queries end on the target spot, even ones on a random cell, where a different
            // spot near that cell may stop the route.
            const int ex = q % 2 ? b->fPointX : coord(rng), ey = q % 2 ? b->fPointY : coord(rng);
            auto fast = spots.Router(a, b, ex, ey);
            ASSERT_EQ(fast, mrv::reference::SpotRouter(spots, &grid, a.get(), b.get(), ex, ey)) << round;
            ++compared;
            found += fast.has_value();

            const int x = coord(rng), y = coord(rng);
            auto plan = spots.FindNearPointer(x, y, ex, ey);
            auto refPlan = mrv::reference::FindNearPointer(spots, &grid, x, y, ex, ey);
            ASSERT_EQ(plan == nullptr, refPlan.isNull) << round;
            if (plan) {
                ASSERT_EQ(plan->pointer, refPlan.pointer) << round;
                // The reference route is destination first, so it is reversed to match the walking
                // order.
                ASSERT_EQ(MapSpotPath::GetRouterDataArr(plan->reuterArr.get()),
                          refPlan.route ? std::optional<PointArray>(
                                              PointArray(refPlan.route->rbegin(), refPlan.route->rend()))
                                        : std::nullopt);
            }
            // Asked once a round; the reference may run eight grid searches for one such query.
            if (q == 0) {
                ASSERT_EQ(spots.FindNearPointer(x, y), mrv::reference::FindNearPointer(spots, grid, x, y));
            }
        }
    }
    // 600 rounds of 8 queries are 4800 searches, so more than 192 must have found a route.
    EXPECT_GT(found, compared / 25);  // not all misses
}
