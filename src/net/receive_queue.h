#pragma once
// The receive thread's queue to the main thread. Frames cross in batches (one per socket read, one lock per
// batch); the main thread takes any number of frames, splitting a batch where needed, and calls the handler
// outside the lock. Counts are in frames: the producer waits while the queue holds too many frames or body
// bytes, and every frame that ever left (delivered or dropped) is counted, so a reader can tell whether what
// was queued before a moment is gone. Batches are reused.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "net/receive_batch.h"

namespace Networks {

class ReceiveQueue {
  public:
    ReceiveQueue() = default;
    ReceiveQueue(const ReceiveQueue&) = delete;
    ReceiveQueue& operator=(const ReceiveQueue&) = delete;

    // Producer: an empty batch to fill (a reused one when there is one).
    std::unique_ptr<ReceiveBatch> NewBatch();
    // Producer: queues the batch's frames after everything queued before.
    void Add(std::unique_ptr<ReceiveBatch> batch);

    // Main thread: takes up to `max` of the oldest frames and calls fn(frame, inlineBody, array) for each in
    // order, outside the lock: `inlineBody` points at msgLen bytes for an Inline frame, `array` is the body
    // of an Array frame (the callee may take it). The frames count as gone before the first call; when a call
    // throws, the rest of those taken are dropped and the exception passes on. A handler may dispose the
    // queue or deliver from it again.
    template <class F>
    size_t Deliver(size_t max, F&& fn);

    bool Empty() const { return mCountA.load(std::memory_order_acquire) == 0; }
    size_t Count() const { return mCountA.load(std::memory_order_acquire); }
    uint64_t Left() const { return mLeftA.load(std::memory_order_acquire); }
    uint64_t Added() const { return mAddedA.load(std::memory_order_acquire); }
    // The first call drops every queued frame; later calls do nothing. The queue stays usable.
    void Dispose();

    // Blocks the producer while the queue holds `maxCount` frames or `maxBytes` body bytes, until it has
    // drained to half of both or `work` turns false. Returns true when it waited.
    bool WaitForRoom(size_t maxCount, size_t maxBytes, const std::atomic<bool>& work);
    void WakeWaiters();
    int Waiting();

  private:
    struct Span {
        ReceiveBatch* batch;
        size_t from, to, at, array;
    };
    // Under the lock: moves up to `max` frames into mSpans; returns how many.
    size_t TakeLocked(size_t max);
    void Publish();
    // End of a Deliver: used-up batches go back for reuse once no Deliver runs.
    void Finished(std::vector<std::unique_ptr<ReceiveBatch>>& done);

    std::mutex mMutex;
    std::condition_variable mRoom;
    std::deque<std::unique_ptr<ReceiveBatch>> mItems;
    std::vector<std::unique_ptr<ReceiveBatch>> mFree;
    size_t mCount = 0;
    size_t mBytes = 0;
    uint64_t mAdded = 0;
    uint64_t mLeft = 0;
    int mWaiting = 0;
    bool mDisposed = false;
    std::atomic<size_t> mCountA{0};
    std::atomic<size_t> mBytesA{0};
    std::atomic<uint64_t> mAddedA{0};
    std::atomic<uint64_t> mLeftA{0};
    std::atomic<int> mWaitingA{0};

    // Main thread only: the batch being taken from, the scratch lists of one Deliver, and batches used up
    // inside a nested Deliver (an outer one may still read them).
    std::unique_ptr<ReceiveBatch> mCarry;
    std::vector<Span> mSpans;
    std::vector<std::unique_ptr<ReceiveBatch>> mDone;
    std::vector<std::unique_ptr<ReceiveBatch>> mRetired;
    int mDepth = 0;
};

template <class F>
size_t ReceiveQueue::Deliver(size_t max, F&& fn) {
    if (Empty() || max == 0) return 0;
    size_t n;
    {
        std::lock_guard lock(mMutex);
        n = TakeLocked(max);
    }
    if (n && mWaitingA.load(std::memory_order_acquire)) mRoom.notify_all();
    // The batches stay alive here even if a handler disposes the queue.
    std::vector<std::unique_ptr<ReceiveBatch>> done;
    done.swap(mDone);
    std::vector<Span> spans;
    spans.swap(mSpans);
    ++mDepth;
    struct Finish {
        ReceiveQueue& q;
        std::vector<std::unique_ptr<ReceiveBatch>>& done;
        std::vector<Span>& spans;
        ~Finish() {
            q.Finished(done);
            spans.clear();
            if (q.mSpans.capacity() < spans.capacity()) q.mSpans.swap(spans);
        }
    } finish{*this, done, spans};
    for (const Span& s : spans) {
        size_t at = s.at, array = s.array;
        for (size_t i = s.from; i < s.to; ++i) {
            const ReceivedFrame& f = s.batch->frames[i];
            if (f.kind == ReceivedFrame::Array) {
                fn(f, nullptr, &s.batch->arrays[array++]);
            } else {
                fn(f, s.batch->bytes.data() + at, nullptr);
                if (f.kind == ReceivedFrame::Inline) at += static_cast<size_t>(f.msgLen);
            }
        }
    }
    return n;
}

}  // namespace Networks
