// The receive queue between the receive thread and the main thread: frames cross in batches and leave in any
// number, in order, with their counts, bounds and drops as the per-message queue had them.
#include "net/receive_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>

#include "net/frame_cutter.h"

using Networks::ReceiveBatch;
using Networks::ReceivedFrame;
using Networks::ReceiveQueue;

namespace {

// One batch of frames with ids from..to-1: bodies of `len` bytes, each byte the id's low byte.
std::unique_ptr<ReceiveBatch> Batch(ReceiveQueue& q, int from, int to, int32_t len) {
    auto b = q.NewBatch();
    for (int id = from; id < to; ++id) {
        std::string body(static_cast<size_t>(len), static_cast<char>(id));
        b->Add(id, len, reinterpret_cast<const uint8_t*>(body.data()));
    }
    return b;
}

struct Seen {
    int id;
    std::string body;  // "<null>" for a null body
};

// Delivers up to `max` frames, recording each.
size_t Take(ReceiveQueue& q, size_t max, std::vector<Seen>& seen) {
    return q.Deliver(max, [&](const ReceivedFrame& f, const uint8_t* inlineBody, Networks::ByteArray* array) {
        if (f.kind == ReceivedFrame::Null) {
            seen.push_back({f.msgId, "<null>"});
        } else if (array) {
            EXPECT_EQ(array->size(), size_t(f.msgLen));
            seen.push_back({f.msgId, std::string(array->begin(), array->end())});
        } else {
            seen.push_back(
                {f.msgId, std::string(reinterpret_cast<const char*>(inlineBody), size_t(f.msgLen))});
        }
    });
}

}  // namespace

TEST(ReceiveQueue, BatchesLeaveInOrderSplitAnywhereWithInlineAndArrayBodies) {
    ReceiveQueue q;
    // Small (inline) and large (array) bodies, and a null body, across three batches.
    q.Add(Batch(q, 0, 5, 3));
    auto mixed = q.NewBatch();
    mixed->Add(5, 0, nullptr);
    std::string big(ReceiveBatch::kInlineMax + 1, 'B');
    mixed->Add(6, int32_t(big.size()), reinterpret_cast<const uint8_t*>(big.data()));
    mixed->Add(7, 2, reinterpret_cast<const uint8_t*>("hi"));
    q.Add(std::move(mixed));
    q.Add(Batch(q, 8, 12, 1));
    q.Add(q.NewBatch());  // an empty batch queues nothing
    EXPECT_EQ(q.Count(), 12u);
    EXPECT_EQ(q.Added(), 12u);

    std::vector<Seen> seen;
    for (size_t max : {2u, 4u, 1u, 100u}) Take(q, max, seen);
    ASSERT_EQ(seen.size(), 12u);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(seen[size_t(i)].id, i);
    EXPECT_EQ(seen[4].body, std::string(3, '\4'));
    EXPECT_EQ(seen[5].body, "<null>");
    EXPECT_EQ(seen[6].body, big);
    EXPECT_EQ(seen[7].body, "hi");
    EXPECT_EQ(seen[11].body, std::string(1, '\13'));
    EXPECT_TRUE(q.Empty());
    EXPECT_EQ(q.Left(), 12u);
    EXPECT_EQ(Take(q, 10, seen), 0u);
}

TEST(ReceiveQueue, AThrowingHandlerDropsTheRestOfWhatWasTakenOnly) {
    ReceiveQueue q;
    q.Add(Batch(q, 0, 10, 4));
    std::vector<int> ids;
    EXPECT_THROW(q.Deliver(6,
                           [&](const ReceivedFrame& f, const uint8_t*, Networks::ByteArray*) {
                               ids.push_back(f.msgId);
                               if (f.msgId == 2) throw std::runtime_error("handler failed");
                           }),
                 std::runtime_error);
    // Frames 3..5 were taken and are gone; 6..9 are still queued.
    EXPECT_EQ(q.Left(), 6u);
    EXPECT_EQ(q.Count(), 4u);
    std::vector<Seen> seen;
    Take(q, 100, seen);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].id, 6);
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 2}));
}

TEST(ReceiveQueue, DisposeOrDeliverInsideAHandlerIsSafe) {
    // A handler that delivers again, then disposes the queue: the outer call still hands out what it took
    // (as the old temporary list did), the inner call takes the next frames, and the rest is dropped once.
    ReceiveQueue q;
    q.Add(Batch(q, 0, 4, 8));
    q.Add(Batch(q, 4, 8, 8));
    std::vector<Seen> inner;
    std::vector<int> outer;
    q.Deliver(3, [&](const ReceivedFrame& f, const uint8_t* body, Networks::ByteArray*) {
        outer.push_back(f.msgId);
        EXPECT_EQ(body[0], uint8_t(f.msgId));  // still readable after the inner call used its batch up
        if (f.msgId == 0) {
            Take(q, 3, inner);
            q.Dispose();
        }
    });
    EXPECT_EQ(outer, (std::vector<int>{0, 1, 2}));
    ASSERT_EQ(inner.size(), 3u);
    EXPECT_EQ(inner[0].id, 3);
    EXPECT_TRUE(q.Empty());
    EXPECT_EQ(q.Left(), 8u);
    // Disposed queues stay usable, and only the first Dispose drops anything.
    q.Add(Batch(q, 8, 9, 1));
    q.Dispose();
    EXPECT_EQ(q.Count(), 1u);
}

TEST(ReceiveQueue, TheProducerWaitsOnFramesOrBodyBytesUntilHalfIsDrained) {
    // By bytes: ten 1000-byte array bodies against a bound of 8000 bytes.
    ReceiveQueue q;
    q.Add(Batch(q, 0, 10, 1000));
    std::atomic<bool> work{true};
    EXPECT_FALSE(q.WaitForRoom(100, 20000, work));
    std::atomic<bool> waited{false};
    std::thread producer([&] { waited = q.WaitForRoom(100, 8000, work); });
    while (q.Waiting() == 0) std::this_thread::yield();
    std::vector<Seen> seen;
    Take(q, 6, seen);  // 4000 bytes left: half the bound
    producer.join();
    EXPECT_TRUE(waited);

    // By frames: a stop flag ends the wait as well.
    q.Add(Batch(q, 10, 30, 2));
    std::thread stopped([&] { q.WaitForRoom(10, 1 << 20, work); });
    while (q.Waiting() == 0) std::this_thread::yield();
    work = false;
    q.WakeWaiters();
    stopped.join();
    EXPECT_EQ(q.Count(), 24u);
}

TEST(ReceiveQueue, CutterFillsABatchLikeTheMessageForm) {
    std::vector<uint8_t> stream;
    auto add = [&](std::vector<uint8_t> f) { stream.insert(stream.end(), f.begin(), f.end()); };
    add(mrv::BuildFrame(1, "tiny"));
    add(mrv::BuildFrame(mrv::kHeartbeatMsgId, ""));
    add(mrv::BuildFrame(3, std::string(1000, 'z'), true));
    add(mrv::BuildFrame(4, ""));  // dropped
    add(mrv::BuildFrame(5, "partial"));
    stream.resize(stream.size() - 2);
    ReceiveQueue q;
    auto b = q.NewBatch();
    int32_t held = static_cast<int32_t>(stream.size());
    mrv::CutFrames(stream.data(), held, 1 << 20, *b);
    EXPECT_EQ(held, 6 + 5);  // the partial frame waits at the front
    q.Add(std::move(b));
    std::vector<Seen> seen;
    Take(q, 100, seen);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].body, "tiny");
    EXPECT_EQ(seen[1].id, mrv::kHeartbeatMsgId);
    EXPECT_EQ(seen[1].body, "<null>");
    EXPECT_EQ(seen[2].body, std::string(1000, 'z'));
}
