#pragma once
// One lock-guarded list handed from one thread to another: items cross only by Add/AddRange and MoveTo.
// It keeps the count and bytes it holds (so a producer can stop while it is full) and counts every item that
// ever left it, moved out or dropped, so a reader can tell whether what was added before a moment is gone.
#include <algorithm>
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
    }

    void AddRange(std::vector<T>& items) {
        std::lock_guard lock(mMutex);
        for (auto& i : items) {
            mBytes += BytesOf(i);
            mItems.push_back(std::move(i));
        }
        mAdded += items.size();
        items.clear();
    }

    // Appends up to `max` items to `out`, oldest first; returns how many.
    size_t MoveTo(std::vector<T>& out, size_t max = std::numeric_limits<size_t>::max()) {
        size_t n = 0;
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
        }
        if (n) mRoom.notify_all();
        return n;
    }

    // Everything held, taken out (and counted as gone).
    std::vector<T> TakeAll() {
        std::vector<T> held;
        MoveTo(held);
        return held;
    }

    bool Empty() {
        std::lock_guard lock(mMutex);
        return mItems.empty();
    }
    size_t Count() {
        std::lock_guard lock(mMutex);
        return mItems.size();
    }
    // Items that have left the queue since it was made.
    uint64_t Left() {
        std::lock_guard lock(mMutex);
        return mLeft;
    }
    uint64_t Added() {
        std::lock_guard lock(mMutex);
        return mAdded;
    }

    // Blocks the producer while the queue holds `maxCount` items or `maxBytes` bytes, until it has drained to
    // half of both or `keepWaiting` turns false. Returns true when it waited.
    template <class Pred>
    bool WaitForRoom(size_t maxCount, size_t maxBytes, Pred keepWaiting) {
        std::unique_lock lock(mMutex);
        if (mItems.size() < maxCount && mBytes < maxBytes) return false;
        ++mWaiting;
        // The time slice only guards against a stop flag set without WakeWaiters().
        while (keepWaiting() && (mItems.size() > maxCount / 2 || mBytes > maxBytes / 2))
            mRoom.wait_for(lock, std::chrono::milliseconds(50));
        --mWaiting;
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
    std::mutex mMutex;
    std::condition_variable mRoom;
    std::vector<T> mItems;
    size_t mBytes = 0;
    uint64_t mAdded = 0;
    uint64_t mLeft = 0;
    int mWaiting = 0;
};

}  // namespace Networks
