#pragma once
// One lock-guarded list handed from one thread to another: items cross only by Add/AddRange and MoveTo.
// It keeps the count and bytes it holds (so a producer can stop while it is full) and counts every item that
// ever left it, moved out or dropped, so a reader can tell whether what was added before a moment is gone.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <mutex>
#include <vector>

namespace Networks {

template <class T, size_t (*BytesOf)(const T&)>
class LockedQueue {
  public:
    explicit LockedQueue(int capacity) { mItems.reserve(capacity > 0 ? static_cast<size_t>(capacity) : 0); }

    void Add(T item) {
        std::lock_guard lock(mMutex);
        mBytes += BytesOf(item);
        mItems.push_back(std::move(item));
        ++mAdded;
        Publish();
    }

    void AddRange(std::vector<T>& items) {
        std::lock_guard lock(mMutex);
        for (auto& i : items) {
            mBytes += BytesOf(i);
            mItems.push_back(std::move(i));
        }
        mAdded += items.size();
        items.clear();
        Publish();
    }

    // Appends up to `max` items to `out`, oldest first; returns how many.
    size_t MoveTo(std::vector<T>& out, size_t max = std::numeric_limits<size_t>::max()) {
        size_t n = 0;
        if (mCount.load(std::memory_order_acquire) == 0) return 0;
        {
            std::lock_guard lock(mMutex);
            n = std::min(max, mItems.size());
            if (n == mItems.size() && out.empty()) {
                out.swap(mItems);  // the lists trade their storage: no allocation in steady traffic
                mBytes = 0;
            } else {
                for (size_t i = 0; i < n; ++i) {
                    mBytes -= BytesOf(mItems[i]);
                    out.push_back(std::move(mItems[i]));
                }
                mItems.erase(mItems.begin(), mItems.begin() + static_cast<std::ptrdiff_t>(n));
            }
            mLeft += n;
            Publish();
        }
        if (n && mWaitingA.load(std::memory_order_acquire)) mRoom.notify_all();
        return n;
    }

    // Everything held, taken out (and counted as gone).
    std::vector<T> TakeAll() {
        std::vector<T> held;
        MoveTo(held);
        return held;
    }

    // The counts are read without the lock: each is a value the queue had a moment ago.
    bool Empty() { return mCount.load(std::memory_order_acquire) == 0; }
    size_t Count() { return mCount.load(std::memory_order_acquire); }
    // Items that have left the queue since it was made.
    uint64_t Left() { return mLeftA.load(std::memory_order_acquire); }
    uint64_t Added() { return mAddedA.load(std::memory_order_acquire); }

    // Blocks the producer while the queue holds `maxCount` items or `maxBytes` bytes, until it has drained to
    // half of both or `keepWaiting` turns false. Returns true when it waited.
    template <class Pred>
    bool WaitForRoom(size_t maxCount, size_t maxBytes, Pred keepWaiting) {
        if (mCount.load(std::memory_order_acquire) < maxCount &&
            mBytesA.load(std::memory_order_acquire) < maxBytes)
            return false;
        std::unique_lock lock(mMutex);
        if (mItems.size() < maxCount && mBytes < maxBytes) return false;
        ++mWaiting;
        mWaitingA = mWaiting;
        // The time slice only guards against a stop flag set without WakeWaiters().
        while (keepWaiting() && (mItems.size() > maxCount / 2 || mBytes > maxBytes / 2))
            mRoom.wait_for(lock, std::chrono::milliseconds(50));
        --mWaiting;
        mWaitingA = mWaiting;
        return true;
    }
    // Producers blocked in WaitForRoom (tests and diagnostics).
    int Waiting() {
        std::lock_guard lock(mMutex);
        return mWaiting;
    }
    void WakeWaiters() {
        { std::lock_guard lock(mMutex); }
        mRoom.notify_all();
    }

  private:
    // Under the lock: mirrors of the counts for the lock-free readers.
    void Publish() {
        mCount.store(mItems.size(), std::memory_order_release);
        mBytesA.store(mBytes, std::memory_order_release);
        mAddedA.store(mAdded, std::memory_order_release);
        mLeftA.store(mLeft, std::memory_order_release);
    }

    std::mutex mMutex;
    std::condition_variable mRoom;
    std::vector<T> mItems;
    size_t mBytes = 0;
    uint64_t mAdded = 0;
    uint64_t mLeft = 0;
    int mWaiting = 0;
    std::atomic<size_t> mCount{0};
    std::atomic<size_t> mBytesA{0};
    std::atomic<uint64_t> mAddedA{0};
    std::atomic<uint64_t> mLeftA{0};
    std::atomic<int> mWaitingA{0};
};

}  // namespace Networks
