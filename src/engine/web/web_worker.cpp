/*
 * Runs posted jobs on background threads, with one queue for ordered work and another for parallel
 * work. Post and PostParallel each hand the job to a function-local static Worker, whose threads
 * start on first use. A Worker thread sleeps on the condition variable, takes the front job under
 * the mutex and runs it unlocked.
 */
#include "engine/web/web_worker.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {
namespace {

class Worker {
  public:
    explicit Worker(int threads) {
        for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Run(); });
    }
    ~Worker() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        // Wakes each thread, since all must see stop_ before the joins can return.
        cv_.notify_all();
        for (auto& t : threads_) t.join();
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
            // Lives outside the locked block, so the job runs with the mutex free and may itself
            // post another.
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
    std::vector<std::thread> threads_;
};

Worker& Ordered() {
    static Worker w(1);
    return w;
}

Worker& Pool() {
    static Worker w(WebWorker::kParallelThreads);
    return w;
}

}  // namespace

void WebWorker::Post(std::function<void()> job) {
    Ordered().Post(std::move(job));
}

void WebWorker::PostParallel(std::function<void()> job) {
    Pool().Post(std::move(job));
}

}  // namespace engine
