// Frame loop cost: one frame of a world holding N behaviours with an Update (and FixedUpdate, LateUpdate)
// each, reported as nanoseconds per component per frame ("ns_per_component"). The profiler's cost: the
// same frames with --profile's tracer set (…Profiled), and frames of scripted components (each Update
// runs a Lua function) without the profiler, with its spans and Lua samples, and with its spans only.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <lua.hpp>
#include <memory>
#include <string>

#include "devtools/profiler.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace {

// Run points sink at its own counter right after AddComponent. Update dereferences it without a
// null check, so it must be set before the world steps.
struct Ticker : engine::Behaviour {
    long long* sink = nullptr;
    void Update() override { ++*sink; }
};

// Each instance adds three to the shared counter per frame, so its ns_per_component covers three
// hook calls, not one.
struct AllHooks : engine::Behaviour {
    long long* sink = nullptr;
    void FixedUpdate() override { ++*sink; }
    void Update() override { ++*sink; }
    void LateUpdate() override { ++*sink; }
};

// A profiler writing to a scratch file, removed afterwards.
struct ScratchProfiler {
    std::string path = (std::filesystem::temp_directory_path() /
                        ("mrv-bench-profile-" + std::to_string(::getpid()) + ".json"))
                           .string();
    devtools::Profiler profiler{path};
    ~ScratchProfiler() {
        profiler.Finish();
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
};

template <class C>
void Run(benchmark::State& state, int perObject, bool profiled = false) {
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
    std::unique_ptr<ScratchProfiler> profile;
    if (profiled) {
        profile = std::make_unique<ScratchProfiler>();
        world.SetTracer(&profile->profiler);
    }
    world.Step();  // Start pass
    auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) world.Step();
    double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
    world.SetTracer(nullptr);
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
void BM_FrameUpdateOnlyProfiled(benchmark::State& s) {
    Run<Ticker>(s, 1, true);
}

// A scripted component: its Update calls a Lua function of about a thousand instructions, and it has a
// trace name as a LuaScript has.
struct LuaTicker : engine::Behaviour {
    lua_State* L = nullptr;
    int fn = LUA_NOREF;
    void Update() override {
        lua_rawgeti(L, LUA_REGISTRYINDEX, fn);
        lua_call(L, 0, 0);
    }
};

void RunLua(benchmark::State& state, bool profiled, bool sampled = true) {
    const int n = static_cast<int>(state.range(0));
    engine::WorldOptions wo;
    wo.virtualClock = true;
    wo.frameDelta = 0.02;
    wo.loadPrefs = false;
    engine::World world(wo);
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    luaL_dostring(
        L, "local t = {} return function() local s = 0 for i = 1, 250 do s = s + i % 7 end t[1] = s end");
    int fn = luaL_ref(L, LUA_REGISTRYINDEX);
    for (int i = 0; i < n; ++i) {
        auto b = engine::GameObject::Create("scripted")->AddComponent<LuaTicker>();
        b->L = L;
        b->fn = fn;
        b->SetTraceName("Game/Scripted" + std::to_string(i) + ".lua");
    }
    std::unique_ptr<ScratchProfiler> profile;
    if (profiled) {
        profile = std::make_unique<ScratchProfiler>();
        world.SetTracer(&profile->profiler);
        if (sampled) profile->profiler.SampleLua(L);
    }
    world.Step();
    auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) world.Step();
    double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    world.SetTracer(nullptr);
    if (profile) profile->profiler.StopSampling(L);
    profile.reset();
    state.counters["us_per_frame"] = us / static_cast<double>(state.iterations());
    lua_close(L);
}
void BM_LuaFrame(benchmark::State& s) {
    RunLua(s, false);
}
void BM_LuaFrameProfiled(benchmark::State& s) {
    RunLua(s, true);
}
// The spans alone: Lua 5.4 runs every instruction through its hook check while a count hook is set, so
// the samples cost what they cost whatever their interval; this shows the rest.
void BM_LuaFrameSpansOnly(benchmark::State& s) {
    RunLua(s, true, false);
}

}  // namespace

BENCHMARK(BM_FrameUpdateOnly)->Arg(0)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameAllHooks)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameTenPerObject)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameUpdateOnlyProfiled)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LuaFrame)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LuaFrameProfiled)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LuaFrameSpansOnly)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
