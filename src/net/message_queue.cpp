/*
 * Supplies the queues' per-type helpers: the size an item counts for, where a null body is 0, and
 * the return of its array.
 */
#include "net/message_queue.h"

#include "net/stream_buffer_pool.h"

using CustomDataStruct::StreamBufferPool;

namespace Networks {

size_t QueuedBytes(const Message& m) {
    return m.bytes ? m.bytes->size() : 0;
}
size_t QueuedBytes(const ByteArray& b) {
    return b.size();
}

void RecycleQueued(Message& m) {
    if (m.bytes) StreamBufferPool::RecycleBuffer(std::move(*m.bytes));
}
void RecycleQueued(ByteArray& b) {
    StreamBufferPool::RecycleBuffer(std::move(b));
}

}  // namespace Networks
