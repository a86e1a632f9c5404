// Costs that must grow with the size of the work, not with its square: a polygon collider's paths set
// one at a time (each rebuilt the whole collider), and a list's rows set back to none (each row was
// looked up from the front of the list and in the whole pool). Each prints its time per path or row for
// growing sizes, and the anchor of the same size done in one step (all paths in one SetPath-like pass,
// the list made), as `x_anchor`; the Complexity line says how the time grows.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "engine/physics2d/colliders2d.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "kit/ui_toolkit/list_view.h"
#include "support/test_world.h"

namespace {

using namespace engine;

double Seconds(const std::chrono::steady_clock::time_point& t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

std::vector<Vector2> Square(int i) {
    float x = static_cast<float>(i % 100) * 3, y = static_cast<float>(i / 100) * 3;
    return {{x, y}, {x + 1, y}, {x + 1, y + 1}, {x, y + 1}};
}

void PolygonPathsOneByOne(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    World world(mrv::test::TestWorldOptions(0.02));
    double anchor = 0;
    for (auto _ : state) {
        auto go = GameObject::Create("walls");
        auto poly = go->AddComponent<PolygonCollider2D>();
        for (int i = 0; i < n; ++i) poly->SetPath(i, Square(i));
        world.RunFrames(1);  // the step builds what the paths describe
        state.PauseTiming();
        Object::DestroyImmediate(go);
        // Anchor: the same paths on a collider outside the physics scene (no shapes built), then added.
        auto t0 = std::chrono::steady_clock::now();
        auto other = GameObject::Create("anchor");
        other->SetActive(false);
        auto p2 = other->AddComponent<PolygonCollider2D>();
        for (int i = 0; i < n; ++i) p2->SetPath(i, Square(i));
        other->SetActive(true);
        world.RunFrames(1);
        anchor += Seconds(t0);
        Object::DestroyImmediate(other);
        state.ResumeTiming();
    }
    state.SetComplexityN(n);
    state.counters["per_path_us"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["anchor_s"] = anchor / static_cast<double>(state.iterations());
}
BENCHMARK(PolygonPathsOneByOne)
    ->RangeMultiplier(2)
    ->Range(1000, 8000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

void ListRowsToNone(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    World world(mrv::test::TestWorldOptions(0.02));
    double made = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto list = std::make_shared<kit::ui::ListView>();
        list->SetSize(100, 90);
        auto t0 = std::chrono::steady_clock::now();
        list->SetNumItems(n);
        made += Seconds(t0);
        state.ResumeTiming();
        list->SetNumItems(0);
        state.PauseTiming();
        list->Dispose();
        state.ResumeTiming();
    }
    state.SetComplexityN(n);
    state.counters["anchor_make_s"] = made / static_cast<double>(state.iterations());
}
BENCHMARK(ListRowsToNone)
    ->RangeMultiplier(2)
    ->Range(25000, 200000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace

BENCHMARK_MAIN();
