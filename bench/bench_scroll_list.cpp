// A vertical scroll list of 100,000 entries scrolled from end to end, one page per frame (jumps) and 37
// pixels per frame (normal scrolling), and one that also takes an entry inserted above the visible ones
// every frame: the views each creates and the most alive at once (the viewport's count plus one or two is
// the goal), and the time per frame, beside the time of the same world's frame without the list (the
// anchor, printed as the ratio `x_anchor`).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "ui/scroll_list/linear_scroll_list.h"

namespace {

using namespace engine;

Ref<GameObject> Node(const char* name, const Ref<GameObject>& parent, Vector2 size) {
    auto go = GameObject::Create(name);
    if (parent) go->transform()->SetParent(parent->transform(), false);
    RectTransform::Ensure(go.get())->SetSizeDelta(size);
    return go;
}

struct Scene {
    World world;
    Ref<ScrollRect> sr;
    Ref<GameObject> item;
    explicit Scene(WorldOptions o) : world(o) {
        auto canvas = Node("Canvas", {}, {1334, 750});
        canvas->AddComponent<Canvas>();
        auto view = Node("List", canvas, {300, 500});
        sr = view->AddComponent<ScrollRect>();
        auto vp = Node("Viewport", view, {300, 500});
        auto content = Node("Content", vp, {300, 0});
        auto c = content->GetComponent<RectTransform>();
        c->SetAnchorMin({0, 1});
        c->SetAnchorMax({0, 1});
        c->SetPivot({0, 1});
        sr->content = c;
        sr->viewport = vp->GetComponent<RectTransform>();
        sr->movementType = ScrollRect::MovementType::Unrestricted;
        item = Node("Item", content, {300, 100});
        Node("Label", item, {300, 30})->AddComponent<Text>();
    }
};

WorldOptions Opts() {
    WorldOptions o;
    o.loadPrefs = false;
    o.frameDelta = 1.0 / 60.0;
    return o;
}

double AnchorUs() {
    Scene s(Opts());
    s.world.Step();
    const int frames = 20000;
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) s.world.Step();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / frames;
}

// step: pixels scrolled per frame; insertEvery: an entry inserted at the first visible one every that
// many frames (0: never).
void Scroll(benchmark::State& state, float step, int insertEvery) {
    const int n = static_cast<int>(state.range(0));
    const double anchor = AnchorUs();
    Scene s(Opts());
    auto list = std::make_shared<VerticalScrollList>(s.sr, s.item, nullptr);
    long long renders = 0;
    list->onRenderItem = [&renders](const Ref<ScrollListItem>&) { ++renders; };
    list->SetItemCount(n);
    s.world.Step();
    s.world.Step();
    float pos = 0;
    long long frames = 0;
    auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        pos += step;
        if (pos > list->ContentHeight()) pos = 0;
        if (insertEvery > 0 && frames % insertEvery == 0) list->Insert(list->lastStartIndex, {});
        list->ScrollToPosition({0, pos});
        s.world.Step();
        ++frames;
    }
    double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    state.counters["entries"] = n;
    state.counters["views_created"] = list->createdCount();
    state.counters["views_max_alive"] = list->maxAliveCount();
    state.counters["views_showing"] = static_cast<double>(list->_showingItems.size());
    state.counters["us_per_frame"] = us / static_cast<double>(frames);
    state.counters["anchor_us"] = anchor;
    state.counters["x_anchor"] = us / static_cast<double>(frames) / anchor;
    state.counters["renders_per_frame"] = static_cast<double>(renders) / static_cast<double>(frames);
}

void BM_ScrollListPageJumps(benchmark::State& state) {
    Scroll(state, 500, 0);
}
void BM_ScrollListSmoothScroll(benchmark::State& state) {
    Scroll(state, 37, 0);
}
void BM_ScrollListInsertEachFrame(benchmark::State& state) {
    Scroll(state, 37, 1);
}

// The anchor: the same scene and frame without a list.
void BM_SameSceneWithoutList(benchmark::State& state) {
    Scene s(Opts());
    s.world.Step();
    long long frames = 0;
    auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        s.world.Step();
        ++frames;
    }
    double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    state.counters["us_per_frame"] = us / static_cast<double>(frames);
}

}  // namespace

BENCHMARK(BM_ScrollListPageJumps)->Arg(100000)->Iterations(200000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScrollListSmoothScroll)->Arg(100000)->Iterations(200000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScrollListInsertEachFrame)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(20000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SameSceneWithoutList)->Iterations(200000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
