#pragma once
// One background thread running jobs in order: file reads of web requests and bundle decoding. Jobs must not
// touch main-thread state; they publish through their own locked or atomic state.
#include <functional>

namespace engine {

class WebWorker {
  public:
    static void Post(std::function<void()> job);
};

}  // namespace engine
