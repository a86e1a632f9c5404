// Frame loop cost: one frame of a world holding N behaviours with an Update (and FixedUpdate, LateUpdate)
// each, reported as nanoseconds per component per frame ("ns_per_component").
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "engine/scene/behaviour.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace {

struct Ticker : engine::Behaviour {
    long long* sink = nullptr;
    void Update() override { ++*sink; }
};

struct AllHooks : engine::Behaviour {
    long long* sink = nullptr;
    void FixedUpdate() override { ++*sink; }
    void Update() override { ++*sink; }
    void LateUpdate() override { ++*sink; }
};

template <class C>
void Run(benchmark::State& state, int perObject) {
    const int n = static_cast<int>(state.range(0));
    engine::WorldOptions wo;
    wo.virtualClock = true;
    wo.frameDelta = 0.02;  // one fixed step per frame
    wo.loadPrefs = false;
    engine::World world(wo);
    long long sink = 0;
    for (int i = 0; i < n / perObject; ++i) {
        auto go = engine::GameObject::Create("o");
        for (int k = 0; k < perObject; ++k) go->AddComponent<C>()->sink = &sink;
    }
    world.Step();  // Start pass
    auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) world.Step();
    double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
    benchmark::DoNotOptimize(sink);
    state.counters["components"] = n;
    if (n > 0) state.counters["ns_per_component"] = ns / (static_cast<double>(state.iterations()) * n);
}

void BM_FrameUpdateOnly(benchmark::State& s) {
    Run<Ticker>(s, 1);
}
void BM_FrameAllHooks(benchmark::State& s) {
    Run<AllHooks>(s, 1);
}
void BM_FrameTenPerObject(benchmark::State& s) {
    Run<Ticker>(s, 10);
}

}  // namespace

BENCHMARK(BM_FrameUpdateOnly)->Arg(0)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameAllHooks)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameTenPerObject)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
