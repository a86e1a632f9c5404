// The frame loop of the world.
#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/physics2d/physics_scene2d.h"
#include "engine/scene/world.h"
#include "engine/scene/world_internal.h"
#include "engine/web/web_poll.h"

namespace engine {

void World::AdvanceClock() {
    double unscaled;
    if (options_.virtualClock) {
        unscaled = options_.frameDelta;
        time_.realtime += unscaled;
    } else {
        double now = internal::MonotonicSeconds();
        // The first frame has no earlier reading to subtract, so it takes the configured delta.
        unscaled = time_.frameCount == 0 ? options_.frameDelta : now - lastFrameReal_;
        lastFrameReal_ = now;
        time_.realtime = now - realStart_;
    }
    ++time_.frameCount;
    time_.unscaledDeltaTime = unscaled;
    time_.unscaledTime += unscaled;
    // The cap comes before the scale, and only for game time: a 0.5 s stall with a cap of 0.1 and
    // a time scale of 2 advances time by 0.2 but unscaledTime by 0.5.
    time_.deltaTime = std::min(unscaled, time_.maximumDeltaTime) * time_.timeScale;
    time_.time += time_.deltaTime;
}

// Calls Start once on each waiting behaviour that is active and enabled; the others stay in the
// list for a later pass.
void World::StartPass() {
    if (unstarted_.empty()) return;
    // By index: a Start may add behaviours (appended, started in this pass) or destroy some (nulled).
    for (size_t i = 0; i < unstarted_.size(); ++i) {
        Behaviour* b = unstarted_[i];
        if (b && !b->started_ && b->isActiveAndEnabled()) {
            // Set before the call. CallHook swallows exceptions, so a Start that throws still
            // counts as started and is not retried.
            b->started_ = true;
            internal::CallHook(b, "Start", [&] { b->Start(); });
        }
    }
    std::erase_if(unstarted_, [](Behaviour* b) { return !b || b->started_; });
}

// Runs one frame. The order matters: Start comes before the first update hook of a behaviour, and
// EndOfFrame comes last because it compacts the vectors the loops here index into.
void World::Step() {
    World::SetCurrent(this);
    FrameTracer* tracer = tracer_;
    TraceSpan frameSpan(tracer, "frame", "frame");
    AdvanceClock();
    // Results of web requests and bundle reads become visible here, once per frame, before any hook.
    BackgroundPoll::PollAll();
    RunHooks(FramePhase::FrameStart);
    StartPass();

    // Fixed steps catch up with game time; the capped delta bounds how many run in one frame.
    std::optional<TraceSpan> phase(std::in_place, tracer, "fixed steps", "frame");
    // The floor keeps a zero or negative step from looping without progress. With a cap of 0.1 and
    // a step of 0.03, maxSteps is 4 + 1 = 5.
    double fdt = std::max(time_.fixedDeltaTime, 1e-4);
    int maxSteps = static_cast<int>(std::ceil(time_.maximumDeltaTime / fdt)) + 1;
    // The small tolerance keeps rounding error from pushing a step that is exactly due into the
    // next frame.
    for (int steps = 0; time_.fixedTime + fdt <= time_.time + 1e-9; ++steps) {
        if (steps >= maxSteps) {
            // Drops the backlog instead of carrying it over. A time scale above 1 can lead here,
            // since the delta is capped before it is scaled.
            time_.fixedTime = time_.time;
            break;
        }
        time_.fixedTime += fdt;
        time_.inFixedStep = true;
        if (physics2d_) physics2d_->BeginFixedStep();
        // The count is taken once, so behaviours added by a hook wait for a later loop. Destroyed
        // ones leave a null slot, which keeps the indices valid.
        size_t n = behaviours_.size();
        for (size_t i = 0; i < n; ++i) {
            Behaviour* b = behaviours_[i];
            if (b && b->started_ && b->isActiveAndEnabled())
                internal::CallHook(
                    b, "FixedUpdate", [&] { b->FixedUpdate(); }, tracer);
        }
        if (physics2d_) {
            TraceSpan physics(tracer, "physics", "physics");
            physics2d_->EndFixedStep(static_cast<float>(fdt));
        }
        time_.inFixedStep = false;
    }

    phase.reset();
    // Behaviours created during the fixed steps start here, in time for this frame's Update.
    StartPass();
    phase.emplace(tracer, "Update", "frame");
    size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = behaviours_[i];
        if (b && b->started_ && b->isActiveAndEnabled())
            internal::CallHook(
                b, "Update", [&] { b->Update(); }, tracer);
    }
    RunInvokes();
    RunHooks(FramePhase::AfterUpdate);
    phase.emplace(tracer, "frame tasks", "frame");
    RunCoroutines();
    phase.emplace(tracer, "LateUpdate", "frame");

    // Counted again to take in behaviours added since Update, though those that have not started
    // are still skipped.
    n = behaviours_.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = behaviours_[i];
        if (b && b->started_ && b->isActiveAndEnabled())
            internal::CallHook(
                b, "LateUpdate", [&] { b->LateUpdate(); }, tracer);
    }
    RunHooks(FramePhase::AfterLateUpdate);
    phase.emplace(tracer, "GUI", "frame");

    gui_.BeginPass();
    n = behaviours_.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = behaviours_[i];
        if (b && b->started_ && b->isActiveAndEnabled()) internal::CallHook(b, "OnGUI", [&] { b->OnGUI(); });
    }
    gui_.EndPass();
    phase.emplace(tracer, "end of frame", "frame");

    EndOfFrame();
}

// Calls the invokes that are due on the game clock. The count is fixed at the start, so an invoke
// added by one of these calls waits until the next frame, even with no delay.
void World::RunInvokes() {
    double now = time_.time;
    size_t n = invokes_.size();
    for (size_t i = 0; i < n; ++i) {
        if (invokes_[i].cancelled || now < invokes_[i].due) continue;
        std::function<void()> fn = invokes_[i].fn;  // the call may add invokes (the vector may move)
        Behaviour* owner = invokes_[i].owner;
        if (invokes_[i].rate > 0) {
            invokes_[i].due += invokes_[i].rate;
            // Missed repeats are dropped, not run in a burst. Due at 1.0 with a rate of 0.5, a
            // call made at 1.2 is next due at 1.5, but one made at 3.0 is next due at 3.5.
            if (invokes_[i].due < now) invokes_[i].due = now + invokes_[i].rate;
        } else {
            // Marked before the call and erased after the loop, so the indices hold.
            invokes_[i].cancelled = true;
        }
        internal::CallHook(owner, "Invoke", fn);
    }
    std::erase_if(invokes_, [](const InvokeEntry& e) { return e.cancelled; });
}

// Steps each ready coroutine at most once per frame; one that StartCoroutine already stepped in
// this frame is passed over.
void World::RunCoroutines() {
    int frame = time_.frameCount;
    size_t n = coroutines_.size();
    for (size_t i = 0; i < n && i < coroutines_.size(); ++i) {
        // A copy of the shared pointer, since a step may start another coroutine and move the
        // vector's storage.
        CoroutineRef c = coroutines_[i];
        if (c->isDone() || c->lastStepFrame() == frame) continue;
        if (c->Ready(frame)) c->Step(frame);
    }
    std::erase_if(coroutines_, [](const CoroutineRef& c) { return c->isDone(); });
}

CoroutineRef World::StartCoroutine(Behaviour* owner, Task task) {
    auto c = std::make_shared<Coroutine>(std::move(task), owner);
    if (c->isDone()) return c;
    // Registered before its first step, so StopCoroutines can already find it if that step
    // destroys the owner. A task that is done from the outset is returned without being
    // registered.
    coroutines_.push_back(c);
    c->Step(time_.frameCount);
    return c;
}

// Stops without erasing, because a coroutine may call this while RunCoroutines is walking the
// list; finished entries are erased there.
void World::StopCoroutines(Behaviour* owner) {
    for (size_t i = 0; i < coroutines_.size(); ++i) {
        CoroutineRef c = coroutines_[i];
        if (c->owner() == owner) c->Stop();
    }
}

// A null reference or a coroutine of another owner is ignored.
void World::StopCoroutine(Behaviour* owner, const CoroutineRef& c) {
    if (c && c->owner() == owner) c->Stop();
}

// Finished coroutines can stay in the list until the next RunCoroutines, so they are left out of
// the count.
int World::coroutineCount() const {
    return static_cast<int>(std::count_if(coroutines_.begin(), coroutines_.end(),
                                          [](const CoroutineRef& c) { return !c->isDone(); }));
}

}  // namespace engine
