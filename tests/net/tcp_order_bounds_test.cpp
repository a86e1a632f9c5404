// Delivery order between messages and connection events, and the bounds of the receive side: the queue stops
// the socket reads while full, and one UpdateNetwork call delivers a bounded number of messages.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/build_settings.h"
#include "loopback_server.h"
#include "net/qd_tcp_network.h"

using namespace nettest;
using Networks::ESocketError;

namespace {

// Sees the pending events and the receive queue from inside.
class ProbeNet : public Networks::QdTcpNetwork {
  public:
    using QdTcpNetwork::QdTcpNetwork;
    size_t PendingCloses() {
        std::lock_guard lock(mNetworkEvtLock);
        size_t n = 0;
        for (const auto& e : mNetworkEvtList) n += !e.connectEvent;
        return n;
    }
    size_t Queued() { return mReceiveMsgQueue->Count(); }
    bool ReceiverWaiting() { return mReceiveMsgQueue->Waiting() > 0; }
};

template <class Pred>
bool WaitFor(Pred p) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!p()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

}  // namespace

TEST(TcpOrder, CloseQueuedWhileMessagesAreHandledNeverOvertakesAMessageBeforeIt) {
    // The peer's goodbye and its close arrive while the client is inside the handler of the message before:
    // the receive thread has queued both the goodbye and the close when that handler returns.
    std::atomic<bool> sayGoodbye{false};
    LoopbackServer server;
    server.OnAccept([&](Peer& p, int) {
        p.Write(Frame(1, "hello"));
        WaitFor([&] { return sayGoodbye.load(); });
        p.Write(Frame(2, "goodbye"));
        p.Close();
    });
    ProbeNet net;
    Recorder rec;
    rec.Attach(net);
    auto record = net.ReceivePkgHandle;
    net.ReceivePkgHandle = [&](const Networks::ByteView* b, int32_t id, int32_t len) {
        record(b, id, len);
        if (id != 1) return;
        sayGoodbye = true;
        ASSERT_TRUE(WaitFor([&] { return net.PendingCloses() == 1; }));
    };
    // What the scripts do on a close: end the connection, which drops whatever is still queued.
    auto recordClose = net.OnClosed;
    net.OnClosed = [&](Networks::QdNetworkBase* s, int32_t r, const std::string& m) {
        recordClose(s, r, m);
        net.Close();
    };
    net.SetHostPort("127.0.0.1", server.Port());
    net.Connect();
    ASSERT_TRUE(PumpUntil(net, rec, [&] { return rec.FirstEvent("OnClosed") != nullptr; }));
    server.JoinSessions();
    std::vector<std::string> order;
    // (OnConnect may follow "hello" when both are pending at one call: messages come first in a call.)
    for (const auto& i : rec.items)
        if (i.handler != "OnConnect") order.push_back(i.isEvent ? i.handler + std::to_string(i.id) : i.text);
    EXPECT_EQ(order, (std::vector<std::string>{"hello", "goodbye", "OnClosed-3"}));
}

TEST(TcpBounds, FullReceiveQueueStopsReadingAndEachUpdateDeliversABoundedBatch) {
    mrv::BuildSettings::Set("net_receive_queue_messages", "1000");
    mrv::BuildSettings::Set("net_messages_per_update", "300");
    constexpr int kFrames = 200000;
    LoopbackServer server;
    server.OnAccept([&](Peer& p, int) {
        std::vector<std::vector<uint8_t>> frames;
        for (int i = 0; i < kFrames; ++i)
            frames.push_back(Frame(uint16_t(1 + i % 60000), std::string(4, 'x')));
        p.Write(Concat(frames));
        p.WaitForClose();
    });
    // A receive buffer of 4 KiB: one read queues at most 409 of these 10-byte frames.
    ProbeNet net(102400, 4096);
    mrv::BuildSettings::Reset();
    Recorder rec;
    rec.Attach(net);
    net.SetHostPort("127.0.0.1", server.Port());
    net.Connect();
    ASSERT_TRUE(WaitFor([&] { return net.ReceiverWaiting(); }));
    EXPECT_GE(net.Queued(), 1000u);
    EXPECT_LE(net.Queued(), 1000u + 409u);

    std::map<int, int> perUpdate;
    ASSERT_TRUE(PumpUntil(
        net, rec, [&] { return rec.Messages() == size_t(kFrames); }, std::chrono::seconds(120)));
    int expected = 0;
    bool inOrder = true;
    for (const auto& i : rec.items) {
        if (i.isEvent) continue;
        ++perUpdate[i.update];
        inOrder = inOrder && i.id == 1 + expected++ % 60000;
    }
    EXPECT_TRUE(inOrder);
    int most = 0;
    for (auto& [u, n] : perUpdate) most = std::max(most, n);
    EXPECT_LE(most, 300);
    net.Close();
    server.JoinSessions();
}
