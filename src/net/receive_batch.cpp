/*
 * Stores each received frame as a record in `frames`, with its body in the store that the record's
 * kind names. The records hold no offsets, so a body is found by walking the frames in order and
 * summing the inline lengths and arrays passed; BodyBytes does that sum for a range.
 */
#include "net/receive_batch.h"

#include <cstring>

#include "net/stream_buffer_pool.h"

namespace Networks {

void ReceiveBatch::Add(int32_t msgId, int32_t len, const uint8_t* body) {
    if (!body) {
        frames.push_back(ReceivedFrame{msgId, len, ReceivedFrame::Null});
    } else if (len <= kInlineMax) {
        frames.push_back(ReceivedFrame{msgId, len, ReceivedFrame::Inline});
        if (len > 0) bytes.insert(bytes.end(), body, body + len);
    } else {
        // The array goes in before its record, so a throw from CopyOf leaves no Array record
        // without its array.
        arrays.push_back(CustomDataStruct::StreamBufferPool::CopyOf(body, len));
        frames.push_back(ReceivedFrame{msgId, len, ReceivedFrame::Array});
    }
}

// For bodies of 10, 300 and 20 bytes, BodyBytes(0, 3) returns 330 with inlineBytes 30 and
// arrayCount 1.
size_t ReceiveBatch::BodyBytes(size_t from, size_t to, size_t& inlineBytes, size_t& arrayCount) const {
    size_t n = 0;
    inlineBytes = 0;
    arrayCount = 0;
    for (size_t i = from; i < to; ++i) {
        const ReceivedFrame& f = frames[i];
        if (f.kind == ReceivedFrame::Null) continue;
        n += static_cast<size_t>(f.msgLen);
        if (f.kind == ReceivedFrame::Array)
            ++arrayCount;
        else
            inlineBytes += static_cast<size_t>(f.msgLen);
    }
    return n;
}

void ReceiveBatch::Clear() {
    // Arrays handed to the main thread were moved out (empty); the pool ignores those.
    for (auto& a : arrays) CustomDataStruct::StreamBufferPool::RecycleBuffer(std::move(a));
    arrays.clear();
    bytes.clear();
    frames.clear();
    next = 0;
    nextAt = 0;
    nextArray = 0;
}

ReceiveBatch::~ReceiveBatch() {
    Clear();
}

}  // namespace Networks
