/*
 * Runs posted jobs one after another, in posting order, on one background thread. WebWorker::Post
 * starts that thread on first use through a function-local static, then queues the job. Run takes
 * it out under the mutex and calls it with the lock released.
 */
#include "engine/web_worker.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace engine {
namespace {

class Worker {
  public:
    Worker() : thread_([this] { Run(); }) {}
    ~Worker() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        cv_.notify_all();
        thread_.join();
    }
    void Post(std::function<void()> job) {
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        cv_.notify_one();
    }

  private:
    void Run() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex_);
                cv_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
                if (stop_) return;  // pending jobs are dropped at exit; their owners are gone too
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            job();
        }
    }

    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> jobs_;
    bool stop_ = false;
    // Declared last because the constructor's initialiser starts the thread: mutex_, cv_, jobs_
    // and stop_ must be constructed before Run uses them.
    std::thread thread_;
};

Worker& Instance() {
    static Worker w;
    return w;
}

}  // namespace

void WebWorker::Post(std::function<void()> job) {
    Instance().Post(std::move(job));
}

}  // namespace engine
