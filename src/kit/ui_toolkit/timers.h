#pragma once
// The toolkit's timers and frame-task runner. Both run on a hidden scene object "Stage" (kept across
// scene loads) that is made in the current world when first needed. Each frame the stage reads the
// pointer, fires the timers, advances the game-clock tickers (tweens, clips, transitions) and lets the
// toolkit's drawing follow the widgets.
#include <cstdint>
#include <functional>
#include <map>

#include "engine/frame/frame_task.h"
#include "engine/scene/behaviour.h"

namespace kit::ui {

class Stage : public engine::Behaviour {
  public:
    // The stage of the current world, made when missing (null without a world).
    static engine::Ref<Stage> Ensure();
    // Drawing follows the widgets every frame; off, the toolkit makes no scene objects.
    static bool drawing;
    void Update() override;
    void LateUpdate() override;
};

class Timers {
  public:
    static Timers& inst();

    // Calls `callback` every `interval` seconds (0: every frame), `repeat` times (0: until removed).
    // Returns the timer's id.
    uint64_t Add(float interval, int repeat, std::function<void()> callback);
    // Once, in the next frame.
    uint64_t CallLater(std::function<void()> callback) { return Add(0, 1, std::move(callback)); }
    void Remove(uint64_t id);
    bool Exists(uint64_t id) const { return timers_.count(id) != 0; }
    int count() const { return static_cast<int>(timers_.size()); }
    void Clear() { timers_.clear(); }
    // Advances every timer; each fires at most once per call.
    void Update(float dt);

    // A callback run every frame with the game clock's delta (tweens, clips and transitions use these).
    uint64_t AddTicker(std::function<void(float)> tick);
    void RemoveTicker(uint64_t id) { tickers_.erase(id); }
    void Tick(float dt);

    // Starts a frame task on the stage; it survives scene loads. A done handle without a world.
    engine::CoroutineRef StartCoroutine(engine::Task task);

  private:
    struct Timer {
        float interval;
        int repeat;  // remaining calls; 0: unlimited
        float elapsed;
        std::function<void()> callback;
    };
    std::map<uint64_t, Timer> timers_;
    std::map<uint64_t, std::function<void(float)>> tickers_;
    uint64_t nextId_ = 1;
};

}  // namespace kit::ui
