#pragma once
// Counting semaphore: the counter test and the wait happen under one lock, so no wake-up is lost.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace Networks {

class QdSemaphore {
  public:
    void WaitResource(int32_t count = 1);
    // As WaitResource, but gives up after `timeout`; true when the units were taken.
    bool WaitResourceFor(std::chrono::milliseconds timeout, int32_t count = 1);
    void ProduceResrouce(int32_t count = 1);

  private:
    int32_t mResource = 0;
    std::mutex mResourceObj;
    std::condition_variable mCond;
};

}  // namespace Networks
