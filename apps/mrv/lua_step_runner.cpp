/*
 * Runs a Lua step as a coroutine on a runner object, while RunLuaStep advances the world frame by
 * frame and watches the shared outcome text.
 */
#include "apps/mrv/lua_step_runner.h"

#include <exception>

#include "engine/scene/behaviour.h"
#include "engine/scene/game_object.h"

namespace mrv::app {

std::string RunLuaStep(Host& host, const binding::LuaRef& step, const std::string& runnerName,
                       const std::string& what) {
    std::string outcome;
    auto runner = engine::GameObject::Create(runnerName);
    engine::Object::DontDestroyOnLoad(runner);  // the script may load scenes
    auto behaviour = runner->AddComponent<engine::Behaviour>();
    engine::CoroutineRef task = behaviour->StartCoroutine(engine::Task::FromStep([&] {
        try {
            outcome = step.Call<std::string>();
        } catch (const std::exception& e) {
            outcome = std::string("error") + e.what();
        }
        // True ends the task, so an empty text from the step means "call me again next frame".
        return !outcome.empty();
    }));
    while (outcome.empty() && !host.world().quitRequested()) {
        // A task that is done while the outcome is still empty was stopped from outside; without
        // this check the loop would keep stepping the world for a text that can no longer come. If
        // the world quits first, the result is empty.
        if (!task || task->isDone()) {
            outcome = "errorthe " + what + "'s frame task was stopped (its object was destroyed)";
            break;
        }
        host.world().Step();
    }
    return outcome;
}

}  // namespace mrv::app
