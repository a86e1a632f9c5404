/*
 * Lets threads sleep until enough units have been produced and takes them under the same lock. A
 * waiter wanting 3 units when 2 exist takes none and keeps waiting.
 */
#include "net/qd_semaphore.h"

namespace Networks {

void QdSemaphore::WaitResource(int32_t count) {
    std::unique_lock lock(mResourceObj);
    mCond.wait(lock, [&] { return mResource >= count; });
    mResource -= count;
}

bool QdSemaphore::WaitResourceFor(std::chrono::milliseconds timeout, int32_t count) {
    std::unique_lock lock(mResourceObj);
    // A timeout leaves the counter unchanged.
    if (!mCond.wait_for(lock, timeout, [&] { return mResource >= count; })) return false;
    mResource -= count;
    return true;
}

void QdSemaphore::ProduceResrouce(int32_t count) {
    {
        std::lock_guard lock(mResourceObj);
        mResource += count;
    }
    // Waiters may want different counts, so wake them all to re-test.
    mCond.notify_all();
}

}  // namespace Networks
