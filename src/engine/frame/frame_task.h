#pragma once
// Frame tasks: C++20 coroutines stepped by the frame loop, at most one step per frame.
//
//   engine::Task Load(Ref<Thing> t) {
//       co_await engine::NextFrame{};
//       co_await engine::WaitForSeconds{2};          // game time
//       co_await engine::WaitUntil{[&] { return t->ready(); }};
//       co_await LoadPart();                           // another task: starts at once, resumes us when done
//       co_await request;                              // anything with IsDone() (by reference or shared_ptr)
//   }
//   CoroutineRef h = behaviour->StartCoroutine(Load(t));
//
// The task type is deliberately plain (lazy start, owned frame, no symmetric transfer): keep `co_await`
// out of statement expressions, default arguments and complicated temporaries.
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class Coroutine;
class Behaviour;
class World;

// What a suspended task waits for; checked once per frame in the frame-task pass.
struct TaskWait {
    bool nextFrame = true;        // any later frame
    std::function<bool()> ready;  // when set: resumes once this returns true
};

class Task {
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : h_(h) {}
    Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            Reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { Reset(); }

    bool valid() const { return static_cast<bool>(h_); }
    bool done() const { return !h_ || h_.done(); }
    Handle handle() const { return h_; }

    // A task that calls `step` once per frame (the first time at once) until it returns true.
    // Lets other runtimes (Lua functions) run as frame tasks.
    static Task FromStep(std::function<bool()> step);

  private:
    void Reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

template <class T>
concept HasIsDone = requires(T& t) {
    { t.IsDone() } -> std::convertible_to<bool>;
};
template <class T>
concept TaskAwaiter = requires(T& t) {
    { t.await_ready() } -> std::convertible_to<bool>;
};
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {
    using element = T;
};

namespace detail {
// Records what the awaiting task waits for in its runner.
void SetWait(Task::Handle h, TaskWait wait);
// Pushes a nested task on the awaiting task's runner; it runs as soon as the current resume returns.
void PushChild(Task::Handle parent, Task::Handle child);
double GameTimeNow();
double RealTimeNow();
}  // namespace detail

// Resume in the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const { detail::SetWait(h, {}); }
    void await_resume() const noexcept {}
};

// Resume once the predicate holds (checked once per frame, the first time in the next frame).
struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const { detail::SetWait(h, {true, predicate}); }
    void await_resume() const noexcept {}
};

struct WaitWhile {
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const {
        auto p = predicate;
        detail::SetWait(h, {true, [p] { return !p(); }});
    }
    void await_resume() const noexcept {}
};

// Game time (scaled).
struct WaitForSeconds {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const {
        double due = detail::GameTimeNow() + seconds;
        detail::SetWait(h, {true, [due] { return detail::GameTimeNow() >= due - 1e-7; }});
    }
    void await_resume() const noexcept {}
};

// Real time since start-up (unscaled; on the virtual clock it advances by the frame delta).
struct WaitForSecondsRealtime {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const {
        double due = detail::RealTimeNow() + seconds;
        detail::SetWait(h, {true, [due] { return detail::RealTimeNow() >= due - 1e-7; }});
    }
    void await_resume() const noexcept {}
};

// Awaiting a task runs it at once as part of the awaiting task; the awaiter owns its frame.
struct NestedTask {
    Task task;
    bool await_ready() const noexcept { return task.done(); }
    void await_suspend(Task::Handle h) { detail::PushChild(h, task.handle()); }
    void await_resume() const noexcept {}
};

struct Task::promise_type {
    Coroutine* runner = nullptr;
    bool failed = false;  // an exception escaped: the whole frame task ends

    Task get_return_object() { return Task(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;

    template <class A>
    auto await_transform(A&& a) {
        using D = std::remove_cvref_t<A>;
        if constexpr (std::is_same_v<D, Task>) {
            return NestedTask{std::forward<A>(a)};
        } else if constexpr (TaskAwaiter<D>) {
            return D(std::forward<A>(a));
        } else if constexpr (IsSharedPtr<D>::value) {
            static_assert(HasIsDone<typename IsSharedPtr<D>::element>, "awaited object needs IsDone()");
            return WaitUntil{[p = D(a)] { return !p || p->IsDone(); }};
        } else {
            static_assert(HasIsDone<D>, "co_await needs a Task, an awaiter, or something with IsDone()");
            D* p = &a;
            return WaitUntil{[p] { return p->IsDone(); }};
        }
    }
};

// The running state of a started frame task; handed out as `CoroutineRef`.
class Coroutine {
  public:
    Coroutine(Task root, Behaviour* owner);
    ~Coroutine();
    Coroutine(const Coroutine&) = delete;
    Coroutine& operator=(const Coroutine&) = delete;

    // True once the task has finished or been stopped.
    bool isDone() const { return done_; }
    bool IsDone() const { return done_; }
    Behaviour* owner() const { return owner_; }

    // Runs one step (until the next suspension). Returns false when the task is done.
    bool Step(int frame);
    // Whether the awaited condition holds in `frame`.
    bool Ready(int frame);
    // Ends the task and frees its frames (deferred until the current step returns when called from inside).
    void Stop();
    int lastStepFrame() const { return lastStepFrame_; }

  private:
    friend void detail::SetWait(Task::Handle, TaskWait);
    friend void detail::PushChild(Task::Handle, Task::Handle);
    void Finish();

    Task root_;
    Behaviour* owner_;
    std::vector<Task::Handle> stack_;  // root first, innermost running task last
    TaskWait wait_;
    int suspendFrame_ = -1;
    int lastStepFrame_ = -1;
    bool running_ = false;
    bool stopRequested_ = false;
    bool pushed_ = false;
    bool done_ = false;
};

using CoroutineRef = std::shared_ptr<Coroutine>;

}  // namespace engine
