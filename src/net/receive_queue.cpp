/*
 * Passes batches from the producer to the main thread under one mutex, keeping atomic copies of
 * the counters for readers that do not lock. Add appends a whole batch, TakeLocked cuts spans from
 * the oldest ones and keeps a partly read batch in mCarry, and Finished brings used-up batches
 * back to mFree, where NewBatch finds them.
 */
#include "net/receive_queue.h"

#include <algorithm>
#include <chrono>

namespace Networks {

namespace {
// Batches kept for reuse, and the largest body array worth keeping.
constexpr size_t kMaxFree = 8;
constexpr size_t kMaxKeptBytes = size_t(4) << 20;

// Moves the batch's cursor past `k` frames; returns their body bytes.
size_t Skip(ReceiveBatch& b, size_t k) {
    size_t inlineBytes = 0, arrays = 0;
    const size_t bytes = b.BodyBytes(b.next, b.next + k, inlineBytes, arrays);
    b.next += k;
    b.nextAt += inlineBytes;
    b.nextArray += arrays;
    return bytes;
}
}  // namespace

std::unique_ptr<ReceiveBatch> ReceiveQueue::NewBatch() {
    {
        std::lock_guard lock(mMutex);
        if (!mFree.empty()) {
            auto b = std::move(mFree.back());
            mFree.pop_back();
            return b;
        }
    }
    return std::make_unique<ReceiveBatch>();
}

void ReceiveQueue::Add(std::unique_ptr<ReceiveBatch> batch) {
    if (!batch || batch->Empty()) return;
    const size_t frames = batch->frames.size();
    size_t inlineBytes = 0, arrays = 0;
    const size_t bytes = batch->BodyBytes(0, frames, inlineBytes, arrays);
    std::lock_guard lock(mMutex);
    mItems.push_back(std::move(batch));
    mCount += frames;
    mBytes += bytes;
    mAdded += frames;
    Publish();
}

// With `max` 3 and one batch of 5 frames, the first call records the span 0 to 3 and leaves the
// batch in mCarry; the next takes 3 to 5 and moves it to mDone, so mCarry is null and the loop
// looks for another batch.
size_t ReceiveQueue::TakeLocked(size_t max) {
    size_t n = 0;
    while (n < max) {
        if (!mCarry) {
            if (mItems.empty()) break;
            mCarry = std::move(mItems.front());
            mItems.pop_front();
        }
        ReceiveBatch& b = *mCarry;
        const size_t k = std::min(max - n, b.Left());
        // `k` is 0 when Dispose has already skipped the rest of the carried batch, which then goes
        // to mDone without a span.
        if (k) mSpans.push_back(Span{&b, b.next, b.next + k, b.nextAt, b.nextArray});
        mBytes -= Skip(b, k);
        n += k;
        if (b.Left() == 0) mDone.push_back(std::move(mCarry));
    }
    mCount -= n;
    mLeft += n;
    Publish();
    return n;
}

// Spans of an outer Deliver hold raw pointers into batches, so a nested call parks its batches in
// mRetired until the outermost one ends.
void ReceiveQueue::Finished(std::vector<std::unique_ptr<ReceiveBatch>>& done) {
    --mDepth;
    if (mDepth > 0) {
        for (auto& b : done) mRetired.push_back(std::move(b));
        done.clear();
        return;
    }
    for (auto& b : mRetired) done.push_back(std::move(b));
    mRetired.clear();
    if (done.empty()) return;
    std::lock_guard lock(mMutex);
    for (auto& b : done) {
        if (mFree.size() >= kMaxFree || b->bytes.capacity() > kMaxKeptBytes) continue;
        b->Clear();
        mFree.push_back(std::move(b));
    }
    done.clear();
}

void ReceiveQueue::Dispose() {
    // Declared outside the locked block, so the dropped batches are freed after the lock is
    // released.
    std::deque<std::unique_ptr<ReceiveBatch>> dropped;
    {
        std::lock_guard lock(mMutex);
        if (mDisposed) return;
        mDisposed = true;
        dropped.swap(mItems);
        // The batch being delivered from stays alive; only its frames not yet taken are dropped.
        if (mCarry) Skip(*mCarry, mCarry->Left());
        mLeft += mCount;
        mCount = 0;
        mBytes = 0;
        Publish();
    }
    WakeWaiters();
}

// The gap between the two limits avoids a wake-up per frame: with `maxCount` 100 the producer
// stops at 100 frames and goes on at 50 or fewer, provided the bytes have halved too.
bool ReceiveQueue::WaitForRoom(size_t maxCount, size_t maxBytes, const std::atomic<bool>& work) {
    if (mCountA.load(std::memory_order_acquire) < maxCount &&
        mBytesA.load(std::memory_order_acquire) < maxBytes)
        return false;
    std::unique_lock lock(mMutex);
    if (mCount < maxCount && mBytes < maxBytes) return false;
    ++mWaiting;
    mWaitingA = mWaiting;
    // The time slice only guards against a stop flag set without WakeWaiters().
    while (work.load() && (mCount > maxCount / 2 || mBytes > maxBytes / 2))
        mRoom.wait_for(lock, std::chrono::milliseconds(50));
    --mWaiting;
    mWaitingA = mWaiting;
    return true;
}

// Taking the lock once lets a waiter that has just tested its condition fall asleep before the
// notify, so it cannot miss it.
void ReceiveQueue::WakeWaiters() {
    { std::lock_guard lock(mMutex); }
    mRoom.notify_all();
}

int ReceiveQueue::Waiting() {
    std::lock_guard lock(mMutex);
    return mWaiting;
}

void ReceiveQueue::Publish() {
    mCountA.store(mCount, std::memory_order_release);
    mBytesA.store(mBytes, std::memory_order_release);
    mAddedA.store(mAdded, std::memory_order_release);
    mLeftA.store(mLeft, std::memory_order_release);
}

}  // namespace Networks
