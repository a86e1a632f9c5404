#pragma once
// Main-thread side of background work: web requests and bundle operations are finished by worker threads,
// but their owners only see the result when the frame loop polls them (once per frame, main thread only).
#include <memory>
#include <vector>

namespace engine {

class Polled {
  public:
    virtual ~Polled() = default;
    // Copies what the background thread published; returns true once the operation needs no more polls.
    virtual bool PollOnce() = 0;
};

class BackgroundPoll {
  public:
    // Main thread only. The operation is polled until it reports done or its owner drops it.
    static void Register(std::weak_ptr<Polled> op);
    // Called by the frame loop once per frame; tests call it to stand for a frame.
    static void PollAll();
    static size_t PendingCount();
};

}  // namespace engine
