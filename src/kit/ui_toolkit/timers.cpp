/*
 * Drives timers, tickers, tweens and drawing from one stage object. Adding a timer or ticker
 * ensures the stage, whose Update polls input, advances the timers on unscaled time, then the
 * tickers and tweens on the game delta; LateUpdate syncs the drawing. Both loops walk a snapshot
 * of ids, so a callback may add or remove entries, and an entry added by one waits for the next
 * pass.
 */
#include "kit/ui_toolkit/timers.h"

#include <vector>

#include "engine/app/application.h"
#include "engine/base/debug.h"
#include "engine/frame/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "kit/ui_toolkit/stage_input.h"
#include "kit/ui_toolkit/tween.h"
#include "kit/ui_toolkit/ui_object.h"
#include "kit/ui_toolkit/ui_renderer.h"

namespace kit::ui {

engine::Ref<Stage> Stage::Ensure() {
    if (!engine::World::current()) return {};
    if (auto s = engine::FindObjectOfType<Stage>(true)) return s;
    auto go = engine::GameObject::Create("Stage");
    engine::Object::DontDestroyOnLoad(go);
    return go->AddComponent<Stage>();
}

bool Stage::drawing = true;

void Stage::Update() {
    // The root is the screen.
    Root::inst().SetSize(static_cast<float>(engine::Screen::width()),
                         static_cast<float>(engine::Screen::height()));
    StageInput::Poll();
    Timers::inst().Update(engine::Time::unscaledDeltaTime());
    Timers::inst().Tick(engine::Time::deltaTime());
    Tween::Update(engine::Time::deltaTime());
}

void Stage::LateUpdate() {
    if (drawing) UIRenderer::Sync();
}

uint64_t Timers::AddTicker(std::function<void(float)> tick) {
    Stage::Ensure();
    // Timers and tickers share this counter, so one id is never in both maps.
    uint64_t id = nextId_++;
    tickers_[id] = std::move(tick);
    return id;
}

void Timers::Tick(float dt) {
    std::vector<uint64_t> ids;
    for (auto& [id, t] : tickers_) ids.push_back(id);
    for (uint64_t id : ids) {
        auto it = tickers_.find(id);
        if (it == tickers_.end()) continue;
        // A copy, because a ticker may remove itself and destroy the stored function while it
        // runs.
        auto tick = it->second;
        try {
            tick(dt);
        } catch (const std::exception& e) {
            engine::Debug::LogError(std::string("ticker threw: ") + e.what());
        }
    }
}

Timers& Timers::inst() {
    static Timers t;
    return t;
}

uint64_t Timers::Add(float interval, int repeat, std::function<void()> callback) {
    Stage::Ensure();
    uint64_t id = nextId_++;
    timers_[id] = {interval < 0 ? 0 : interval, repeat < 0 ? 0 : repeat, 0, std::move(callback)};
    return id;
}

void Timers::Remove(uint64_t id) {
    timers_.erase(id);
}

void Timers::Update(float dt) {
    std::vector<uint64_t> ids;
    for (auto& [id, t] : timers_) ids.push_back(id);
    for (uint64_t id : ids) {
        auto it = timers_.find(id);
        if (it == timers_.end()) continue;  // removed by an earlier callback
        Timer& t = it->second;
        t.elapsed += dt;
        if (t.elapsed < t.interval) continue;
        // The overshoot carries over to keep the rhythm: with interval 1, firing at 1.2 leaves
        // 0.2. Firing at 4.4 leaves 3.4, more than a whole interval, so the next line drops it to
        // 0.
        t.elapsed = t.interval > 0 ? t.elapsed - t.interval : 0;
        if (t.elapsed > t.interval) t.elapsed = 0;  // a long frame does not queue up calls
        // Copied, and a last call is erased before it runs: the callback may remove its own timer,
        // after which `t` and `it` are invalid.
        auto cb = t.callback;
        bool last = t.repeat == 1;
        if (t.repeat > 1) --t.repeat;
        if (last) timers_.erase(it);
        try {
            if (cb) cb();
        } catch (const std::exception& e) {
            engine::Debug::LogError(std::string("timer callback threw: ") + e.what());
        }
    }
}

engine::CoroutineRef Timers::StartCoroutine(engine::Task task) {
    auto stage = Stage::Ensure();
    if (!stage) {
        // An empty, already stopped coroutine, so the caller gets a handle even without a stage.
        auto c = std::make_shared<engine::Coroutine>(engine::Task(), nullptr);
        c->Stop();
        return c;
    }
    return stage->StartCoroutine(std::move(task));
}

}  // namespace kit::ui
