/*
 * Starts frame tasks and keeps the handles of those started through Creat, so that Kill and
 * KillAll can stop them later.
 */
#include "core/coroutine_system.h"

#include <algorithm>

engine::CoroutineRef CoroutineSystem::CreatCoroutine(engine::Task task) {
    return StartCoroutine(std::move(task));
}

engine::CoroutineRef CoroutineSystem::Creat(engine::Task task) {
    auto handle = StartCoroutine(std::move(task));
    coroutines.push_back(handle);
    return handle;
}

engine::CoroutineRef CoroutineSystem::Creat(engine::Task task, const engine::CoroutineRef& previous) {
    Kill(previous);
    return Creat(std::move(task));
}

void CoroutineSystem::Kill(const engine::CoroutineRef& handle) {
    if (!handle) return;
    auto it = std::find(coroutines.begin(), coroutines.end(), handle);
    if (it == coroutines.end()) return;
    // The copy outlives the erase: `handle` may refer to the very element being removed.
    engine::CoroutineRef keep = *it;
    coroutines.erase(it);
    StopCoroutine(keep);
}

void CoroutineSystem::KillAll() {
    // Works on a detached list, so changes to `coroutines` during a stop cannot break the loop.
    auto all = std::move(coroutines);
    coroutines.clear();
    for (auto& h : all) StopCoroutine(h);
}
