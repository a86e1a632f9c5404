// Character motion on a map of colliders. 1,000 player controllers each run their physics step (state
// logic, three ground probes against "Map", gravity, movement) against the anchor: the same 3,000 line
// segments cast with plain b2World::RayCast (closest hit, layer test in the callback) on the same Box2D
// world, in the same run. Then the whole frame step as the collider count grows from 100 to 100,000.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <vector>

#include "characters/player_controller.h"
#include "engine/physics2d/colliders2d.h"
#include "engine/physics2d/layer_mask.h"
#include "engine/physics2d/physics_scene2d.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"

namespace {

constexpr int kCharacters = 1000;
constexpr int kMapLayer = 9;

struct MapScene {
    engine::World world;
    std::vector<engine::Ref<characters::PlayerController>> players;

    static engine::WorldOptions Opts() {
        engine::WorldOptions o;
        o.loadPrefs = false;
        o.frameDelta = 0.02;  // one physics step per frame
        return o;
    }

    MapScene(int colliders, bool capsules) : world(Opts()) {
        engine::LayerMask::SetLayerName(kMapLayer, "Map");
        engine::LayerMask::SetLayerName(6, "Player");
        world.RegisterScene(0, "bench", [] {});
        world.LoadSceneNow(0);
        // Platforms 2 wide and 0.5 high, 100 to a row: tops at 4 j + 0.25.
        for (int k = 0; k < colliders; ++k) {
            auto go = engine::GameObject::Create("platform");
            go->SetLayer(kMapLayer);
            go->transform()->SetPosition(
                {static_cast<float>(k % 100) * 3, static_cast<float>(k / 100) * 4, 0});
            go->AddComponent<engine::BoxCollider2D>()->SetSize({2, 0.5f});
        }
        for (int k = 0; k < kCharacters; ++k) {
            int platform = k % colliders;
            float dx = static_cast<float>((k / colliders) % 5) * 0.3f - 0.6f;
            auto go = engine::GameObject::Create("player");
            go->SetLayer(6);
            go->transform()->SetPosition({static_cast<float>(platform % 100) * 3 + dx,
                                          static_cast<float>(platform / 100) * 4 + 0.2f, 0});
            if (capsules) go->AddComponent<engine::CapsuleCollider2D>();
            players.push_back(go->AddComponent<characters::PlayerController>());
        }
        world.RunFrames(5);  // started, landed, idle
    }
};

// The closest hit on the layer, the way a plain Box2D user casts.
struct ClosestOnLayer : b2RayCastCallback {
    unsigned mask;
    b2Fixture* hit = nullptr;
    float fraction = 1;
    explicit ClosestOnLayer(unsigned m) : mask(m) {}
    float ReportFixture(b2Fixture* f, const b2Vec2&, const b2Vec2&, float frac) override {
        auto* c = reinterpret_cast<engine::Collider2D*>(f->GetUserData().pointer);
        if (!(mask & (1u << c->gameObjectPtr()->layer()))) return -1;
        hit = f;
        fraction = frac;
        return frac;
    }
};

void BM_MotionVsPlainCasts(benchmark::State& state) {
    MapScene scene(static_cast<int>(state.range(0)), false);
    b2World& b2 = scene.world.physics2d().b2world();
    std::vector<engine::Vector3> at;
    for (auto& p : scene.players) at.push_back(p->transform()->position());
    const unsigned mask = 1u << kMapLayer;
    double motion = 0, plain = 0;
    int hits = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (auto& p : scene.players) p->FixedUpdate();
        auto t1 = Clock::now();
        for (const auto& p : at)
            for (float dx : {0.0f, 0.2f, -0.2f}) {
                ClosestOnLayer cb(mask);
                b2.RayCast(&cb, {p.x + dx, p.y + 0.5f}, {p.x + dx, p.y - 0.1f});
                hits += cb.hit != nullptr;
            }
        auto t2 = Clock::now();
        motion += std::chrono::duration<double>(t1 - t0).count();
        plain += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    benchmark::DoNotOptimize(hits);
    double n = static_cast<double>(state.iterations());
    state.counters["motion_us"] = motion / n * 1e6;
    state.counters["plain_us"] = plain / n * 1e6;
    state.counters["ratio"] = plain > 0 ? motion / plain : 0;
    state.counters["plain_hits"] = static_cast<double>(hits) / n;
}
BENCHMARK(BM_MotionVsPlainCasts)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The whole frame (one physics step with the transform sync, 1,000 characters with capsules) by map size.
void BM_FrameStep(benchmark::State& state) {
    MapScene scene(static_cast<int>(state.range(0)), true);
    for (auto _ : state) scene.world.Step();
    state.counters["colliders"] = static_cast<double>(scene.world.physics2d().colliderCount());
}
BENCHMARK(BM_FrameStep)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
