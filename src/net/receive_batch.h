#pragma once
// The frames of one socket read. Small bodies lie back to back in one array with a small record per frame,
// so such a message costs no allocation of its own until the main thread hands it to the packet handler;
// larger bodies travel as pooled arrays of their own (made on the receive thread, where the copy is paid
// once either way).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Networks {

struct ReceivedFrame {
    enum Kind : uint8_t { Null, Inline, Array };
    int32_t msgId = 0;
    int32_t msgLen = 0;  // body length after decompression
    Kind kind = Null;    // Null: no body (the heartbeat); Inline: in `bytes`; Array: the next of `arrays`
};

struct ReceiveBatch {
    // Bodies up to this length are kept inline.
    static constexpr int32_t kInlineMax = 256;

    std::vector<uint8_t> bytes;
    std::vector<std::vector<uint8_t>> arrays;
    std::vector<ReceivedFrame> frames;
    // Main thread: the first frame not yet taken, where its inline body starts, and its array's index.
    size_t next = 0;
    size_t nextAt = 0;
    size_t nextArray = 0;

    // `body` null: a null body; otherwise `len` bytes are copied.
    void Add(int32_t msgId, int32_t len, const uint8_t* body);
    bool Empty() const { return frames.empty(); }
    size_t Left() const { return frames.size() - next; }
    // Body bytes of frames [from, to); of those, the inline bytes and the number of arrays.
    size_t BodyBytes(size_t from, size_t to, size_t& inlineBytes, size_t& arrayCount) const;
    // Returns the arrays not handed out to the pool and empties the batch.
    void Clear();
    ~ReceiveBatch();
};

}  // namespace Networks
