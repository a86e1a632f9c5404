/*
 * Runs nested coroutine tasks as one stack. Step resumes the innermost task: awaiting another task
 * pushes it through PushChild to run in the same step, while a plain wait stores its condition
 * through SetWait for Ready to test. An exception is logged and ends the whole coroutine; it does
 * not reach the awaiting task.
 */
#include "engine/frame/frame_task.h"

#include <string>

#include "engine/base/debug.h"
#include "engine/frame/time.h"

namespace engine {

namespace {
// By value, so the callable lives in the coroutine frame across suspensions.
Task StepLoop(std::function<bool()> step) {
    while (!step()) {
        co_await NextFrame{};
    }
}
}  // namespace

Task Task::FromStep(std::function<bool()> step) {
    return StepLoop(std::move(step));
}

void Task::promise_type::unhandled_exception() noexcept {
    failed = true;
    try {
        throw;
    } catch (const std::exception& e) {
        Debug::LogException(std::string("frame task threw: ") + e.what());
    } catch (...) {
        Debug::LogException("frame task threw");
    }
}

namespace detail {

void SetWait(Task::Handle h, TaskWait wait) {
    if (Coroutine* c = h.promise().runner) c->wait_ = std::move(wait);
}

void PushChild(Task::Handle parent, Task::Handle child) {
    Coroutine* c = parent.promise().runner;
    if (!c) return;
    // The child's own awaits must reach this same stack.
    child.promise().runner = c;
    c->stack_.push_back(child);
    c->pushed_ = true;
}

double GameTimeNow() {
    TimeState* t = CurrentTimeState();
    return t ? t->time : 0.0;
}

double RealTimeNow() {
    return CurrentRealtime();
}

}  // namespace detail

Coroutine::Coroutine(Task root, Behaviour* owner) : root_(std::move(root)), owner_(owner) {
    if (!root_.valid() || root_.done()) {
        done_ = true;
        return;
    }
    root_.handle().promise().runner = this;
    stack_.push_back(root_.handle());
}

Coroutine::~Coroutine() {
    Finish();
}

bool Coroutine::Ready(int frame) {
    if (done_) return false;
    // Without a condition, a task suspended in frame 10 is ready from frame 11.
    if (!wait_.ready) return frame > suspendFrame_;
    try {
        return wait_.ready();
    } catch (const std::exception& e) {
        Debug::LogException(std::string("frame task wait condition threw: ") + e.what());
    } catch (...) {
        Debug::LogException("frame task wait condition threw");
    }
    Stop();
    return false;
}

bool Coroutine::Step(int frame) {
    if (done_ || running_) return !done_;
    running_ = true;
    lastStepFrame_ = frame;
    while (!stack_.empty() && !stopRequested_) {
        Task::Handle h = stack_.back();
        // Cleared before resuming, since the awaits made during resume() fill both in.
        wait_ = TaskWait{};
        pushed_ = false;
        h.resume();
        if (stopRequested_) break;
        if (h.promise().failed) {
            stopRequested_ = true;
            break;
        }
        if (h.done()) {
            stack_.pop_back();  // the awaiting task goes on at once
            continue;
        }
        if (pushed_) continue;  // a nested task was awaited: it starts now
        suspendFrame_ = frame;
        break;
    }
    running_ = false;
    if (stopRequested_ || stack_.empty()) Finish();
    return !done_;
}

void Coroutine::Stop() {
    if (done_) return;
    // Called from inside the running task: finishing now would destroy the frame being executed,
    // so Step does it once resume() returns.
    if (running_) {
        stopRequested_ = true;
        return;
    }
    Finish();
}

void Coroutine::Finish() {
    done_ = true;
    owner_ = nullptr;
    stack_.clear();
    wait_ = TaskWait{};
    // Comes last: destructors of the frames' locals may call Stop, which then returns at once
    // because done_ is set.
    Task dead = std::move(root_);  // frees the frames (and the nested ones they own)
}

}  // namespace engine
