// A* on the block grid: the fast search against the plain reference transcription and against
// Boost.Graph's astar_search, on the same 1000 x 1000 grid with 30% random blocked cells and the same
// 1,000 random start/target pairs. Also the parse time of a 1000 x 1000 block file and the memory of a
// loaded grid.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <boost/graph/astar_search.hpp>
#include <boost/graph/compressed_sparse_row_graph.hpp>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "../tests/world_map/reference_search.h"
#include "engine/base/debug.h"
#include "world_map/map_alpha.h"
#include "world_map/map_block.h"
#include "world_map/map_data.h"
#include "world_map/map_files.h"
#include "world_map/map_spot_path.h"

// Live heap bytes of this program, for the memory of a loaded map. The replacements stay out of line: once
// inlined, g++ -O3 sees the free() inside delete meet a pointer from new and rejects the pair.
static std::atomic<int64_t> g_liveBytes{0};
// The count uses the block's usable size, not the requested one, because delete can ask malloc for
// that same number again and so subtract exactly what was added, with no size stored beside the
// block.
[[gnu::noinline]] void* operator new(std::size_t n) {
    // malloc(0) may return null, which the next line would take for a failed allocation, so an
    // empty request asks for one byte.
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    g_liveBytes += int64_t(malloc_usable_size(p));
    return p;
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    if (!p) return;
    // The size has to be read before free(), since the pointer means nothing to malloc afterwards.
    g_liveBytes -= int64_t(malloc_usable_size(p));
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    // The size the compiler passes is ignored: it is the requested size, while the count was
    // raised by the usable one.
    operator delete(p);
}

namespace {

constexpr int kSize = 1000;
constexpr int kPairs = 1000;

// Start cell (sm, sn) and target cell (tm, tn). The m value is the column and n the row, so the
// Boost graph numbers a cell m + n * kSize.
struct Pair {
    int sm, sn, tm, tn;
};

// The map and the searches that the 1000 x 1000 benchmarks share. The encoded file is kept beside
// the grid so that the parse and memory benchmarks can load fresh grids from the same bytes.
struct Setup {
    std::vector<uint8_t> cells;
    std::vector<uint8_t> file;
    std::vector<Pair> pairs;
    MRV::MapBlock grid;
    Setup() {
        // A fixed seed gives the same cells and pairs on each run with the same standard library,
        // so figures from two runs can be compared.
        std::mt19937 rng(1000);
        std::bernoulli_distribution blocked(0.3);
        cells.resize(size_t(kSize) * kSize);
        for (auto& c : cells) c = blocked(rng) ? 1 : 0;
        file = MRV::files::WriteBlockFile(kSize, kSize, cells);
        // The grid takes its cells through the file format, as a loaded map would: the size is set
        // first, then the encoded bytes are handed over.
        grid.ResetStorage(kSize, kSize);
        grid.OnBlocksLoaded(&file);
        std::uniform_int_distribution<int> coord(0, kSize - 1);
        // Only the target has to be free; a start may be blocked, and the two may have no route
        // between them. About 30% of the draws are dropped, so some 1,430 draws give 1,000 pairs.
        while (pairs.size() < kPairs) {
            Pair p{coord(rng), coord(rng), coord(rng), coord(rng)};
            if (!grid.IsBlocked(p.tm, p.tn)) pairs.push_back(p);
        }
    }
};

// Built on the first call and reused afterwards. Callers fetch it before their timing loop, so
// building the map is not measured.
Setup& S() {
    static Setup s;
    return s;
}

// One iteration is a whole pass over the pairs, so the reported milliseconds are for 1,000
// searches.
void BM_FastSearch(benchmark::State& state) {
    auto& s = S();
    int64_t expansions = 0, found = 0;
    for (auto _ : state) {
        for (const Pair& p : s.pairs) {
            auto path = s.grid.Router(p.sm, p.sn, p.tm, p.tn);
            // LastExpansions() is read straight after its search, before the next Router() call on
            // the same grid.
            expansions += s.grid.LastExpansions();
            found += path.has_value();
            benchmark::DoNotOptimize(path);
        }
    }
    state.counters["expansions/s"] = benchmark::Counter(double(expansions), benchmark::Counter::kIsRate);
    // Dividing by the iterations turns the running sum into routes found per pass, which can be
    // compared with the other searches however many passes each one made.
    state.counters["found"] = double(found) / double(state.iterations());
}
BENCHMARK(BM_FastSearch)->Unit(benchmark::kMillisecond);

// The fast search on square grids of 250 to 2000 cells a side (30% blocked, 200 pairs each): the time per
// expanded cell should not grow with the grid.
void BM_FastSearchBySize(benchmark::State& state) {
    const int size = int(state.range(0));
    // Seeding with the size gives each size its own map, the same one on each run.
    std::mt19937 rng(static_cast<uint32_t>(size));
    std::bernoulli_distribution blocked(0.3);
    std::vector<uint8_t> cells(size_t(size) * size_t(size));
    for (auto& c : cells) c = blocked(rng) ? 1 : 0;
    auto file = MRV::files::WriteBlockFile(size, size, cells);
    MRV::MapBlock grid;
    grid.ResetStorage(size, size);
    grid.OnBlocksLoaded(&file);
    std::uniform_int_distribution<int> coord(0, size - 1);
    std::vector<Pair> pairs;
    while (pairs.size() < 200) {
        Pair p{coord(rng), coord(rng), coord(rng), coord(rng)};
        if (!grid.IsBlocked(p.tm, p.tn)) pairs.push_back(p);
    }
    int64_t expansions = 0;
    for (auto _ : state) {
        for (const Pair& p : pairs) {
            auto path = grid.Router(p.sm, p.sn, p.tm, p.tn);
            expansions += grid.LastExpansions();
            benchmark::DoNotOptimize(path);
        }
    }
    // A rate turned upside down: seconds per expansion, which the console prints with a unit
    // prefix. 2,000,000 expansions in 0.1 s give 5e-8, shown as 50n.
    state.counters["ns_per_expansion"] =
        benchmark::Counter(double(expansions), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FastSearchBySize)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

// Times the reference search and also checks the fast one against it, pair by pair, on the same
// grid.
void BM_ReferenceSearch(benchmark::State& state) {
    auto& s = S();
    int64_t expansions = 0, found = 0, mismatches = 0;
    for (auto _ : state) {
        for (const Pair& p : s.pairs) {
            long long e = 0;
            auto path = mrv::reference::BlockRouter(s.grid, p.sm, p.sn, p.tm, p.tn, &e);
            expansions += e;
            found += path.has_value();
            // The fast search runs here only for the comparison, so the clock is stopped around
            // it. Two searches that both find no route count as equal.
            state.PauseTiming();
            mismatches += path != s.grid.Router(p.sm, p.sn, p.tm, p.tn);
            state.ResumeTiming();
        }
    }
    state.counters["expansions/s"] = benchmark::Counter(double(expansions), benchmark::Counter::kIsRate);
    state.counters["found"] = double(found) / double(state.iterations());
    // A plain sum, not divided by the iterations. With the single iteration set below it is the
    // number of pairs, out of 1,000, on which the two searches differ.
    state.counters["mismatches"] = double(mismatches);
}
BENCHMARK(BM_ReferenceSearch)->Unit(benchmark::kMillisecond)->Iterations(1);

// Boost.Graph on the same cells: one vertex per cell, an edge to every free neighbour (10 / 14), the
// same heuristic, stopped when the target is taken from the open set.
struct EdgeWeight {
    int weight;
};
using Graph = boost::compressed_sparse_row_graph<boost::directedS, boost::no_property, EdgeWeight>;
// Thrown by Visitor to leave astar_search, which otherwise runs until its open set is empty.
struct Found {};

// astar_search takes its visitor by value, so the count is kept behind a pointer: a plain member
// would be raised in a copy and lost.
struct Visitor : boost::default_astar_visitor {
    int target;
    int64_t* expansions;
    template <class G>
    void examine_vertex(int v, const G&) {
        // Counted before the target test, so the target itself is one of the expansions. A cell
        // that is reopened by a cheaper route is counted again when it is next taken.
        ++*expansions;
        if (v == target) throw Found{};
    }
};

// The graph is built once, before the timing loop, so the figures cover the searches alone.
void BM_BoostAstar(benchmark::State& state) {
    auto& s = S();
    std::vector<std::pair<int, int>> edges;
    std::vector<EdgeWeight> weights;
    // Rows outside and columns inside make the source numbers rise 0, 1, 2 and so on, the order
    // that edges_are_sorted promises to the graph below. Swapping the two loops would break that
    // promise.
    for (int n = 0; n < kSize; ++n)
        for (int m = 0; m < kSize; ++m)
            for (int dm = -1; dm <= 1; ++dm)
                for (int dn = -1; dn <= 1; ++dn) {
                    // There is no range check here, so IsBlocked must answer true outside the
                    // grid. Otherwise cell (-1, 5) would get number 4999, which is cell (999, 4).
                    // The source cell is not tested, so a blocked start still has edges leading
                    // out.
                    if ((dm == 0 && dn == 0) || s.grid.IsBlocked(m + dm, n + dn)) continue;
                    // Cell (3, 2) is vertex 2003 and its diagonal neighbour (4, 3) is 3004, giving
                    // the edge 2003 to 3004 with weight 14. Each weight is pushed together with
                    // its edge, since the graph matches them by position.
                    edges.emplace_back(m + n * kSize, (m + dm) + (n + dn) * kSize);
                    weights.push_back({dm != 0 && dn != 0 ? 14 : 10});
                }
    Graph g(boost::edges_are_sorted, edges.begin(), edges.end(), weights.begin(), kSize * kSize);
    // Allocated once for all searches. astar_search resets all four maps for each vertex at its
    // start, so every search pays for a million cells even when the route is short.
    std::vector<int> pred(kSize * kSize), dist(kSize * kSize), cost(kSize * kSize);
    std::vector<boost::default_color_type> color(kSize * kSize);
    int64_t expansions = 0, found = 0;
    for (auto _ : state) {
        for (const Pair& p : s.pairs) {
            const int target = p.tm + p.tn * kSize;
            // Turns the vertex number back into a cell: 3004 % 1000 is column 4 and 3004 / 1000 is
            // row 3. A target one diagonal step away is estimated at 20, though that edge costs
            // 14.
            auto h = [&](int v) { return 10 * (std::abs(v % kSize - p.tm) + std::abs(v / kSize - p.tn)); };
            // Boost wants a heuristic type with its own typedefs, which the base class supplies. A
            // local struct can't capture variables, so it reaches the lambda through a pointer,
            // and h has to live until the search returns.
            struct H : boost::astar_heuristic<Graph, int> {
                decltype(h)* f;
                int operator()(int v) const { return (*f)(v); }
            } heuristic;
            heuristic.f = &h;
            Visitor vis;
            vis.target = target;
            vis.expansions = &expansions;
            try {
                boost::astar_search(g, p.sm + p.sn * kSize, heuristic,
                                    boost::visitor(vis)
                                        .predecessor_map(pred.data())
                                        .distance_map(dist.data())
                                        .rank_map(cost.data())
                                        .color_map(color.data())
                                        .weight_map(boost::get(&EdgeWeight::weight, g)));
            } catch (Found) {
                // The exception means the target was reached. A normal return means the open set
                // ran out first, and that pair has no route.
                ++found;
            }
        }
    }
    state.counters["expansions/s"] = benchmark::Counter(double(expansions), benchmark::Counter::kIsRate);
    state.counters["found"] = double(found) / double(state.iterations());
}
BENCHMARK(BM_BoostAstar)->Unit(benchmark::kMillisecond);

// The same grid object is reset and loaded again in each iteration, so the time covers
// ResetStorage and the load together.
void BM_ParseBlockFile(benchmark::State& state) {
    auto& s = S();
    MRV::MapBlock grid;
    for (auto _ : state) {
        grid.ResetStorage(kSize, kSize);
        grid.OnBlocksLoaded(&s.file);
        benchmark::DoNotOptimize(grid.IsPrepared);
    }
    state.counters["file_bytes"] = double(s.file.size());
    state.counters["loaded_grid_bytes"] = double(s.grid.MemoryUse());
}
BENCHMARK(BM_ParseBlockFile)->Unit(benchmark::kMillisecond);

// Heap bytes held by each part of a loaded 1000 x 1000 map: a description with 5,000 objects on 4,000
// tiles and 3 layers, the block grid (with the search state after one long search), 20,000 alpha cells
// and 500 spots with 1,000 links.
void BM_LoadedMapMemory(benchmark::State& state) {
    auto& s = S();
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> coord(0, kSize - 1);
    std::string desc = R"({"width":1000,"height":1000,"objects":[)";
    for (int i = 0; i < 5000; ++i) {
        // Objects 4000 to 4999 land on tiles 0 to 999 again, so 1,000 tiles hold two objects. Tile
        // 1001 becomes X 1, Y 250; tiles with the same X are 250 rows apart, which keeps all 4,000
        // positions distinct.
        int tile = i % 4000;
        desc += (i ? "," : "") + std::string(R"({"X":)") + std::to_string(tile % 1000) + R"(,"Y":)" +
                std::to_string(tile / 4) + R"(,"Image":"Map/Objects/obj_)" + std::to_string(i % 50) +
                R"(","Frames":2})";
    }
    desc += R"(],"bg":[)";
    for (int i = 0; i < 3; ++i)
        desc += (i ? "," : "") +
                std::string(R"({"TileOffX":0,"TileOffY":0,"SpeedRate":0.5,"Width":100,"Height":50})");
    desc += "]}";
    std::vector<MRV::files::AlphaRecord> alpha;
    // 200 x 100 cells make the 20,000 records. The alpha wraps at 256: the last cell, 199 + 99 =
    // 298, is stored as 42.
    for (int m = 0; m < 200; ++m)
        for (int n = 0; n < 100; ++n) alpha.push_back({int16_t(m), int16_t(n), uint8_t(m + n)});
    auto alphaFile = MRV::files::WriteAlphaFile(alpha);
    MRV::files::SpotFile spots;
    for (int i = 0; i < 500; ++i)
        spots.spots.push_back({i, float(coord(rng)), float(coord(rng)), i % 10 == 0});
    // Link 72 runs from spot 72 to (72 * 7 + 1) % 500 = 5. Both ends stay within 0 to 499, the ids
    // given out above.
    for (int i = 0; i < 1000; ++i) spots.links.push_back({i % 500, (i * 7 + 1) % 500});
    auto spotFile = MRV::files::WriteSpotFile(spots);

    int64_t dataBytes = 0, blockBytes = 0, alphaBytes = 0, spotBytes = 0;
    for (auto _ : state) {
        // Each part is the growth of the live count across its own block. The objects stay alive
        // until the iteration ends, so freeing one part can't lower the figure of the next, and
        // temporaries already freed cancel out.
        int64_t before = g_liveBytes;
        auto data = std::make_unique<MRV::MapData>();
        data->ResetStorage();
        data->Parse(desc);
        dataBytes = g_liveBytes - before;
        before = g_liveBytes;
        auto block = std::make_unique<MRV::MapBlock>();
        block->ResetStorage(kSize, kSize);
        block->OnBlocksLoaded(&s.file);
        const Pair& p = s.pairs.front();
        // The returned route is gone by the end of this statement, so the block figure holds only
        // what the grid itself keeps after a search.
        benchmark::DoNotOptimize(block->Router(p.sm, p.sn, p.tm, p.tn));
        blockBytes = g_liveBytes - before;
        before = g_liveBytes;
        auto alphaMap = std::make_unique<MRV::MapAlpha>();
        alphaMap->OnAlphaLoaded(&alphaFile);
        alphaBytes = g_liveBytes - before;
        before = g_liveBytes;
        auto spotPath = std::make_unique<MRV::MapSpotPath>();
        spotPath->OnSpotPathsLoaded(&spotFile);
        spotBytes = g_liveBytes - before;
    }
    // The sizes are assigned, not summed, in the loop, so these are the bytes of the last
    // iteration and need no division.
    state.counters["description_bytes"] = double(dataBytes);
    state.counters["block_grid_bytes"] = double(blockBytes);
    state.counters["alpha_bytes"] = double(alphaBytes);
    state.counters["spot_path_bytes"] = double(spotBytes);
    state.counters["total_bytes"] = double(dataBytes + blockBytes + alphaBytes + spotBytes);
}
BENCHMARK(BM_LoadedMapMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    // Turned off before the first benchmark runs, which is why this program has its own main
    // instead of BENCHMARK_MAIN.
    engine::Debug::SetConsoleOutput(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
