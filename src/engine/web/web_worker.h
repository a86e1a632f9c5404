#pragma once
// Background threads for file reads of web requests and bundle decoding. Jobs must not touch main-thread
// state; they publish through their own locked or atomic state.
#include <functional>

namespace engine {

class WebWorker {
  public:
    // On the one ordered thread: jobs run one at a time, in the order posted (file copies rely on it).
    static void Post(std::function<void()> job);
    // On a small pool: jobs start in the order posted but several run at once (reads into memory, bundle
    // decoding), so one slow file does not hold up the others.
    static void PostParallel(std::function<void()> job);
    // The pool's size: as many as the bundle loader reads at once.
    static constexpr int kParallelThreads = 3;
};

}  // namespace engine
