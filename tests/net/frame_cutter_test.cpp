// Frame cutting and inflation without sockets, the checksum, the pool, queues and semaphore.
#include "net/frame_cutter.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <thread>

#include "net/message_queue.h"
#include "net/qd_semaphore.h"
#include "net/qd_tcp_network.h"
#include "net/stream_buffer_pool.h"

using mrv::BuildFrame;
using mrv::CutFrames;
using Networks::Message;

namespace {

std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Keeps a null body apart from an empty one: null gives "<null>", while an empty vector gives an
// empty string.
std::string Text(const Message& m) {
    return m.bytes ? std::string(m.bytes->begin(), m.bytes->end()) : "<null>";
}

}  // namespace

TEST(FrameCutter, CutsWholeFramesAndKeepsThePartialRestAtTheFront) {
    // The frames take 6 + 2 = 8 and 6 + 10 = 16 bytes, 24 together, so 22 are held at first.
    auto stream = Cat({BuildFrame(1, "ab"), BuildFrame(2, "0123456789")});
    std::vector<uint8_t> buf(64);
    // Everything but the last 2 body bytes: frame 1 out, frame 2 (10 bytes announced, 8 held) pending.
    int32_t held = static_cast<int32_t>(stream.size() - 2);
    std::copy(stream.begin(), stream.begin() + held, buf.begin());
    std::vector<Message> out;
    // The held count is passed by reference: it goes in as the bytes present and comes back as the
    // bytes still waiting at the front of the buffer.
    CutFrames(buf.data(), held, 1 << 20, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(Text(out[0]), "ab");
    EXPECT_EQ(held, 6 + 8);
    // The pending part must have moved down by the 8 bytes of frame 1, because the caller appends
    // the next bytes at the held offset.
    EXPECT_TRUE(std::equal(buf.begin(), buf.begin() + held, stream.begin() + 8));
    // The rest arrives.
    buf[held++] = '8';
    buf[held++] = '9';
    // The cutter appends to the list without clearing it, so frame 1 is still there and the size
    // becomes 2.
    CutFrames(buf.data(), held, 1 << 20, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1].msgId, 2);
    EXPECT_EQ(Text(out[1]), "0123456789");
    EXPECT_EQ(held, 0);
}

TEST(FrameCutter, TableOfSingleFrames) {
    std::string text(1000, 'k');
    struct Case {
        const char* name;
        std::vector<uint8_t> frame;
        size_t messages;
        int32_t id, len;
        std::string body;
    } cases[] = {
        {"plain", BuildFrame(300, "hello"), 1, 300, 5, "hello"},
        {"heartbeat", BuildFrame(20001, ""), 1, 20001, 0, "<null>"},
        {"empty other id dropped", BuildFrame(7, ""), 0, 0, 0, ""},
        {"compressed", BuildFrame(9, text, true), 1, 9, 1000, text},
        {"max id", BuildFrame(65535, "z"), 1, 65535, 1, "z"},
        {"compress flag 2 is plain",
         [] {
             auto f = BuildFrame(4, "raw");
             f[4] = 2;
             return f;
         }(),
         1, 4, 3, "raw"},
    };
    for (auto& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<uint8_t> buf = k.frame;
        // The 16 extra zero bytes lie beyond the held count. They must not be read as data, so one
        // frame still gives at most one message.
        buf.resize(buf.size() + 16);
        int32_t held = static_cast<int32_t>(k.frame.size());
        std::vector<Message> out;
        CutFrames(buf.data(), held, 1 << 20, out);
        EXPECT_EQ(held, 0);
        ASSERT_EQ(out.size(), k.messages);
        // The dropped frame is consumed, with held at 0, but leaves no message to look at.
        if (!k.messages) continue;
        EXPECT_EQ(out[0].msgId, k.id);
        EXPECT_EQ(out[0].msgLen, k.len);
        EXPECT_EQ(Text(out[0]), k.body);
    }
}

TEST(FrameCutter, FewerThanSixBytesOrATrailingPartialHeaderWait) {
    auto stream = Cat({BuildFrame(1, "x"), BuildFrame(2, "y")});
    // Tries every cut point of two 7-byte frames. At n = 6 the header is complete but the body is
    // not, so nothing comes out; at n = 10 one frame comes out and 3 bytes wait; at n = 13 a whole
    // header still waits.
    for (int32_t n = 0; n <= static_cast<int32_t>(stream.size()); ++n) {
        std::vector<uint8_t> buf(stream.begin(), stream.begin() + n);
        buf.resize(64);
        int32_t held = n;
        std::vector<Message> out;
        CutFrames(buf.data(), held, 1 << 20, out);
        size_t expect = n >= 7 ? (n >= 14 ? 2 : 1) : 0;
        EXPECT_EQ(out.size(), expect) << n;
        EXPECT_EQ(held, n - (expect == 2 ? 14 : expect == 1 ? 7 : 0)) << n;
    }
}

TEST(FrameCutter, InflationFailuresThrowAfterTheGoodFramesBefore) {
    // The 10000 inflated bytes exceed the limit of 4096 passed below, although the compressed
    // frame itself is small.
    auto tooBig = BuildFrame(5, std::string(10000, 'a'), true);
    auto notZlib = BuildFrame(5, "this is not a deflate stream");
    // Byte 4 is the compress flag. Setting it on a plain body sends that text to the inflater.
    notZlib[4] = 1;
    // One byte cannot even hold the two-byte header of a zlib stream.
    auto oneByte = BuildFrame(5, "x");
    oneByte[4] = 1;
    auto truncated = BuildFrame(5, std::string(3000, 'b') + "tail", true);
    {
        // Drop the deflate data's end, keep the frame consistent.
        size_t cut = 6;
        truncated.resize(truncated.size() - cut);
        // The length field is rewritten to match the shorter body. Otherwise the cutter would wait
        // for the missing bytes, or take them from the next frame, instead of failing on the
        // stream's early end.
        uint16_t len = uint16_t(truncated.size() - 6);
        truncated[2] = uint8_t(len >> 8);
        truncated[3] = uint8_t(len);
    }
    for (auto* bad : {&tooBig, &notZlib, &oneByte, &truncated}) {
        auto stream = Cat({BuildFrame(1, "ok"), *bad, BuildFrame(2, "never")});
        int32_t held = static_cast<int32_t>(stream.size());
        std::vector<Message> out;
        // The exception must not lose what was already cut: "ok" stays in the list, and the frame
        // after the bad one is not delivered.
        EXPECT_THROW(CutFrames(stream.data(), held, 4096, out), mrv::FrameError);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(Text(out[0]), "ok");
    }
    // At the limit exactly it inflates.
    auto atLimit = BuildFrame(5, std::string(4096, 'a'), true);
    int32_t held = static_cast<int32_t>(atLimit.size());
    std::vector<Message> out;
    CutFrames(atLimit.data(), held, 4096, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].msgLen, 4096);
}

TEST(FrameCutter, AdlerTrailerIsNotChecked) {
    auto frame = BuildFrame(3, std::string(500, 'r'), true);
    // The last byte belongs to the Adler-32 trailer, and the XOR is certain to change it.
    frame.back() ^= 0xFF;
    int32_t held = static_cast<int32_t>(frame.size());
    std::vector<Message> out;
    CutFrames(frame.data(), held, 1 << 20, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].msgLen, 500);
}

TEST(Checksum, CoversByCheckLenBodyBytesWithAlternatingKeys) {
    Networks::QdTcpNetwork net;
    std::vector<uint8_t> frame = BuildFrame(1, "\x01\x02\x03");  // 9 bytes
    EXPECT_EQ(net.YHCode(frame, 6), 0);                          // byCheckLen 0 until SetParam
    // The check length of 4 is more than the 3 body bytes, so the sum stops at the frame's end: 17
    // + 34 + 19 = 70.
    net.SetParam(0x10, 0x20, 4);
    EXPECT_EQ(net.YHCode(frame, 6), (0x10 ^ 1) + (0x20 ^ 2) + (0x10 ^ 3));
    net.SetParam(0xFF, 0xFF, 2);
    // With a check length of 2 the third body byte is left out: 254 + 253 = 507.
    EXPECT_EQ(net.YHCode(frame, 6), (0xFF ^ 1) + (0xFF ^ 2));
    // Sums beyond one byte are returned whole.
    std::vector<uint8_t> big(6 + 200, 0);
    net.SetParam(0xFF, 0xFF, 200);
    EXPECT_EQ(net.YHCode(big, 6), 200 * 255);
    // An offset of 300 lies past the 206 bytes of the array and gives 0 instead of a read out of
    // bounds.
    EXPECT_EQ(net.YHCode(big, 300), 0);
}

TEST(StreamBufferPool, ArraysAreReusedByExactLengthUpToTheIgnoreSize) {
    using CustomDataStruct::StreamBufferPool;
    EXPECT_THROW(StreamBufferPool::GetBuffer(0), std::invalid_argument);
    auto a = StreamBufferPool::GetBuffer(777);
    ASSERT_EQ(a.size(), 777u);
    a[0] = 42;
    const uint8_t* p = a.data();
    // The pool is static and may already hold arrays of this length, so the counts are compared
    // with this starting value.
    size_t before = StreamBufferPool::PooledBuffers(777);
    StreamBufferPool::RecycleBuffer(std::move(a));
    EXPECT_EQ(StreamBufferPool::PooledBuffers(777), before + 1);
    auto b = StreamBufferPool::GetBuffer(777);
    // Only when the pool held no such array before is the one just recycled certain to be the one
    // handed out.
    if (before == 0) {
        EXPECT_EQ(b.data(), p);
        EXPECT_EQ(b[0], 42);  // pooled arrays are not cleared
    }
    // Over the ignore size: never pooled.
    StreamBufferPool::RecycleBuffer(std::vector<uint8_t>(10241));
    // 10241 is one byte over the ignore size of 10240.
    EXPECT_EQ(StreamBufferPool::PooledBuffers(10241), 0u);
    StreamBufferPool::RecycleBuffer(std::vector<uint8_t>());
    EXPECT_EQ(StreamBufferPool::PooledBuffers(0), 0u);
    // DeepCopy keeps null and empty apart.
    EXPECT_FALSE(StreamBufferPool::DeepCopy(std::nullopt).has_value());
    EXPECT_TRUE(StreamBufferPool::DeepCopy(std::vector<uint8_t>())->empty());
    EXPECT_EQ(*StreamBufferPool::DeepCopy(std::vector<uint8_t>{1, 2, 3}), (std::vector<uint8_t>{1, 2, 3}));
}

TEST(StreamBufferPool, StreamsComeBackZeroedAndRewound) {
    using CustomDataStruct::StreamBufferPool;
    EXPECT_THROW(StreamBufferPool::GetStream(-1, true, true), std::invalid_argument);
    auto s = StreamBufferPool::GetStream(333, true, true);
    s->binaryWriter().WriteInt32(0x01020304);
    EXPECT_EQ(s->Position(), 4);
    EXPECT_EQ(s->GetBuffer()[0], 0x04);  // little-endian writer
    int count = StreamBufferPool::StreamCount();
    auto* raw = s.get();
    StreamBufferPool::RecycleStream(std::move(s));
    EXPECT_EQ(StreamBufferPool::StreamCount(), count + 1);
    // This time the stream is asked for without write access: the writer must throw while the
    // reader works, so a reused stream takes the new flags and not its old ones.
    auto again = StreamBufferPool::GetStream(333, false, true);
    // The pool may hand out another stream of this size, so reuse is checked only when the same
    // object comes back.
    if (again.get() == raw) {
        EXPECT_EQ(again->Position(), 0);
        EXPECT_EQ(again->GetBuffer()[0], 0);
        EXPECT_THROW(again->binaryWriter(), std::logic_error);
        EXPECT_EQ(again->binaryReader().ReadInt32(), 0);
    }
    auto arr = again->ToArray(1, 3);
    EXPECT_EQ(arr.size(), 3u);
    // Offset 332 plus 2 bytes ends at 334, one past the 333 available.
    EXPECT_THROW(again->ToArray(332, 2), std::out_of_range);
    StreamBufferPool::RecycleStream(std::move(again));
}

TEST(StreamBuffer, FlagsAndCopies) {
    using CustomDataStruct::StreamBuffer;
    EXPECT_THROW(StreamBuffer(0, true, true), std::invalid_argument);
    StreamBuffer none(8, false, false);
    EXPECT_THROW(none.memStream(), std::logic_error);
    StreamBuffer b(8, true, true);
    std::vector<uint8_t> src{1, 2, 3, 4};
    // Copies source bytes 1 to 3 to buffer positions 5 to 7, which just reaches the end of the 8
    // bytes.
    b.CopyFrom(src, 1, 5, 3);
    std::vector<uint8_t> dst(4, 9);
    b.CopyTo(dst, 5, 0, 3);
    // The last element keeps its 9 because only three bytes were copied back.
    EXPECT_EQ(dst, (std::vector<uint8_t>{2, 3, 4, 9}));
    EXPECT_THROW(b.CopyFrom(src, 2, 0, 3), std::out_of_range);
    EXPECT_THROW(b.CopyTo(dst, 6, 0, 3), std::out_of_range);
    b.binaryWriter().WriteBytes(src.data(), 4);
    // The writer and the reader share one position, so it must be rewound before the bytes just
    // written can be read. The first two, 1 and 2, read as little-endian 0x0201.
    b.SetPosition(0);
    EXPECT_EQ(b.binaryReader().ReadUInt16(), 0x0201);
    b.Dispose();
    EXPECT_EQ(b.size(), 0);
}

TEST(MessageQueues, MoveInOrderAndDisposeOnce) {
    Networks::MessageQueue q;
    EXPECT_TRUE(q.Empty());
    q.Add(Message(1, 1, std::vector<uint8_t>{1}));
    q.Add(Message(2, 0, std::nullopt));
    std::vector<Message> list;
    q.MoveTo(list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].msgId, 2);
    EXPECT_TRUE(q.Empty());
    q.Add(Message(3, 1, std::vector<uint8_t>{3}));
    q.Dispose();
    EXPECT_TRUE(q.Empty());
    q.Add(Message(4, 0, std::nullopt));  // still usable
    q.Dispose();                         // later calls do nothing
    // Message 4 is still queued, which shows that the second Dispose did not clear the queue
    // again.
    EXPECT_FALSE(q.Empty());

    Networks::SendMessageQueue sq;
    sq.Add({1, 2, 3});
    std::vector<Networks::ByteArray> out;
    sq.MoveTo(out);
    EXPECT_EQ(out.size(), 1u);
}

TEST(QdSemaphore, CountsAcrossThreadsWithoutLosingWakeups) {
    Networks::QdSemaphore sem;
    constexpr int kUnits = 20000;
    // The consumer takes one unit per wait, exactly as many as are produced. A lost wakeup would
    // leave it blocked and the join below would not return.
    std::thread consumer([&] {
        for (int i = 0; i < kUnits; ++i) sem.WaitResource();
    });
    for (int i = 0; i < kUnits; ++i) sem.ProduceResrouce();
    consumer.join();
    // All units are used up by now, so this wait must time out.
    EXPECT_FALSE(sem.WaitResourceFor(std::chrono::milliseconds(1)));
    sem.ProduceResrouce(3);
    // The second argument is the number of units to take in one wait.
    EXPECT_TRUE(sem.WaitResourceFor(std::chrono::milliseconds(1), 3));
}
