#pragma once
// The shared runner of frame tasks for code without a component of its own. Its tasks survive scene loads.
#include <vector>

#include "core/mono_singleton.h"
#include "engine/frame/frame_task.h"

class CoroutineSystem : public MonoSingleton<CoroutineSystem> {
  public:
    // The tracked tasks started through Creat.
    std::vector<engine::CoroutineRef> coroutines;

    // Starts the task; the handle is not tracked.
    engine::CoroutineRef CreatCoroutine(engine::Task task);
    // Starts the task and tracks its handle.
    engine::CoroutineRef Creat(engine::Task task);
    // Kill(previous), then Creat(task).
    engine::CoroutineRef Creat(engine::Task task, const engine::CoroutineRef& previous);
    // Stops and forgets a tracked task; anything else (null, untracked) is ignored.
    void Kill(const engine::CoroutineRef& handle);
    // Stops every tracked task in list order, then empties the list.
    void KillAll();
};
