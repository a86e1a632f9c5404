// The TCP client against a scripted loopback peer: delivery, framing across reads, events and their codes.
#include <gtest/gtest.h>
#include <zlib.h>

#include "core/build_settings.h"
#include "loopback_server.h"
#include "net/qd_tcp_network.h"

using namespace nettest;
using Networks::ESocketError;
using Networks::QdTcpNetwork;
using Networks::SOCKSTAT;

namespace {

// A connected client with a recorder; the peer's session is set before connecting.
struct Client {
    // Declared before `net`, so the server is listening and its port known before the client
    // exists, and it is destroyed after the client.
    LoopbackServer server;
    QdTcpNetwork net;
    Recorder rec;

    explicit Client(std::function<void(Peer&, int)> session, bool ipv6 = false,
                    int32_t receiveBuffer = 524288)
        : server(ipv6), net(102400, receiveBuffer) {
        // The session and the recorder are both in place before Connect, so no connection runs
        // without a script and no event goes unrecorded. Session lambdas often capture test locals
        // by reference; those locals are declared before the Client so that they outlive it.
        server.OnAccept(std::move(session));
        rec.Attach(net);
        net.SetHostPort(ipv6 ? "::1" : "127.0.0.1", server.Port());
        net.Connect();
    }
    // Returns once at least `n` messages are logged, so a test that needs an exact number checks
    // the size itself.
    bool WaitMessages(size_t n) {
        return PumpUntil(net, rec, [&] { return rec.Messages() >= n; });
    }
    // Searches the whole log, so an event delivered earlier satisfies it at once.
    bool WaitEvent(const std::string& handler) {
        return PumpUntil(net, rec, [&] { return rec.FirstEvent(handler) != nullptr; });
    }
    // Returns copies with the events filtered out; indexes here count messages, not log entries.
    std::vector<Recorder::Item> Messages() const {
        std::vector<Recorder::Item> out;
        for (auto& i : rec.items)
            if (!i.isEvent) out.push_back(i);
        return out;
    }
};

}  // namespace

TEST(TcpNetwork, ConnectsOverIpv4AndIpv6AndDeliversFramesInOrder) {
    for (bool v6 : {false, true}) {
        SCOPED_TRACE(v6 ? "ipv6" : "ipv4");
        Client c(
            [](Peer& p, int) {
                // Both frames go out in a single write, so the client has to separate them by
                // their headers.
                p.Write(Concat({Frame(1, "alpha"), Frame(2, "beta")}));
                p.WaitForClose();
            },
            v6);
        ASSERT_TRUE(c.WaitMessages(2));
        auto* connect = c.rec.FirstEvent("OnConnect");
        ASSERT_NE(connect, nullptr);
        EXPECT_EQ(connect->id, ESocketError::NORMAL);
        EXPECT_EQ(connect->text, "Connect successfully");
        EXPECT_TRUE(c.net.IsConnect());
        auto msgs = c.Messages();
        EXPECT_EQ(msgs[0].id, 1);
        EXPECT_EQ(msgs[0].text, "alpha");
        EXPECT_EQ(msgs[0].len, 5);
        EXPECT_EQ(msgs[1].id, 2);
        EXPECT_EQ(msgs[1].text, "beta");
    }
}

TEST(TcpNetwork, MessagesOfOneReadArriveInTheSameUpdateBeforeTheClosedEvent) {
    // Both frames and the close are queued before the first UpdateNetwork: one call delivers them all,
    // messages first.
    Client c([](Peer& p, int) { p.Write(Concat({Frame(10, "one"), Frame(11, "two")})); });
    // The session returns right after writing, so once it is joined the peer has nothing more to
    // send.
    c.server.JoinSessions();
    // Wait (without dispatching) until the receive thread has reported the end of the stream: the connect
    // event and the close event are queued.
    for (int i = 0; i < 20000 && c.net.QueuedEventCount() < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(c.net.QueuedEventCount(), 2u);
    // The status changes before an event is dispatched: it follows the connection, not the
    // handlers.
    ASSERT_EQ(c.net.Status(), SOCKSTAT::CLOSED);
    // Set by hand because PumpUntil is not used here; the recorder stamps each item with this
    // number, which the last loop checks.
    c.rec.updates = 1;
    c.net.UpdateNetwork();
    ASSERT_EQ(c.rec.items.size(), 4u);
    EXPECT_EQ(c.rec.items[0].id, 10);
    EXPECT_EQ(c.rec.items[1].id, 11);
    EXPECT_EQ(c.rec.items[2].handler, "OnConnect");
    EXPECT_EQ(c.rec.items[3].handler, "OnClosed");
    EXPECT_EQ(c.rec.items[3].id, ESocketError::ERROR_3);
    EXPECT_EQ(c.rec.items[3].text.rfind("receive from server 0 bytes,closed it", 0), 0u);
    for (auto& i : c.rec.items) EXPECT_EQ(i.update, 1);
}

TEST(TcpNetwork, FramesSplitAtEveryByteAreDeliveredWhole) {
    auto stream = Concat(
        {Frame(3, "split body"), Frame(20001, ""), Frame(4, std::string(300, 'z'), true), Frame(5, "tail")});
    std::vector<size_t> cuts;
    // Cuts at 1, 2, 3 and so on up to size - 1 make each piece a single byte, so headers, plain
    // bodies and the compressed body are all split.
    for (size_t i = 1; i < stream.size(); ++i) cuts.push_back(i);
    Client c([&](Peer& p, int) {
        p.WriteSplit(stream, cuts);
        p.WaitForClose();
    });
    ASSERT_TRUE(c.WaitMessages(4));
    auto m = c.Messages();
    EXPECT_EQ(m[0].text, "split body");
    EXPECT_EQ(m[1].id, 20001);
    EXPECT_TRUE(m[1].nullBytes);
    EXPECT_EQ(m[2].text, std::string(300, 'z'));
    // The reported length is that of the inflated body, not of the shorter one on the wire.
    EXPECT_EQ(m[2].len, 300);
    EXPECT_EQ(m[3].text, "tail");
    EXPECT_EQ(c.rec.FirstEvent("OnClosed"), nullptr);
}

TEST(TcpNetwork, EmptyFramesOtherThanHeartbeatAreDropped) {
    Client c([](Peer& p, int) {
        // The frame to be dropped goes first. Frames arrive in order, so once id 8 is here, id 7
        // would have been logged already if it were delivered.
        p.Write(Concat({Frame(7, ""), Frame(20001, ""), Frame(8, "after")}));
        p.WaitForClose();
    });
    ASSERT_TRUE(c.WaitMessages(2));
    auto m = c.Messages();
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].id, 20001);
    EXPECT_EQ(m[0].len, 0);
    EXPECT_TRUE(m[0].nullBytes);
    EXPECT_EQ(m[1].id, 8);
}

TEST(TcpNetwork, CompressedBodyIsDeliveredInflated) {
    std::string text;
    for (int i = 0; i < 200; ++i) text += "line " + std::to_string(i) + "\n";
    auto frame = Frame(42, text, true);
    // Makes sure the frame really was compressed; otherwise the test could pass without inflating.
    ASSERT_LT(frame.size(), text.size());
    Client c([&](Peer& p, int) {
        p.Write(frame);
        p.WaitForClose();
    });
    ASSERT_TRUE(c.WaitMessages(1));
    EXPECT_EQ(c.Messages()[0].text, text);
    EXPECT_EQ(c.Messages()[0].len, static_cast<int32_t>(text.size()));
}

TEST(TcpNetwork, BadOrOversizedCompressedBodyEndsTheConnection) {
    // Set before the clients connect and kept for both cases; the Reset at the end restores the
    // default for later tests.
    mrv::BuildSettings::Set("net_max_inflated_body", "4096");
    std::string big(5000, 'a');
    std::vector<uint8_t> garbage = Frame(9, "xx-not-deflate-data", false);
    // Byte 4 is the compress flag, after two bytes of id and two of length. The body stays plain
    // text, so inflating it must fail.
    garbage[4] = 1;  // claims to be compressed
    struct Case {
        const char* name;
        std::vector<uint8_t> bad;
        const char* text;
    } cases[] = {
        {"inflates past the limit", Frame(9, big, true), "beyond 4096 bytes"},
        {"not deflate data", garbage, "Inflate failed"},
    };
    for (auto& k : cases) {
        SCOPED_TRACE(k.name);
        Client c([&](Peer& p, int) {
            // The bad frame sits between two good ones. The first must still be delivered although
            // the connection ends with an error, and the last must not be.
            p.Write(Concat({Frame(1, "before"), k.bad, Frame(2, "after")}));
            p.WaitForClose();
        });
        ASSERT_TRUE(c.WaitEvent("OnClosed"));
        auto* closed = c.rec.FirstEvent("OnClosed");
        EXPECT_EQ(closed->id, ESocketError::ERROR_4);
        EXPECT_NE(closed->text.find(k.text), std::string::npos) << closed->text;
        ASSERT_EQ(c.Messages().size(), 1u);
        EXPECT_EQ(c.Messages()[0].text, "before");
        EXPECT_FALSE(c.net.IsConnect());
    }
    mrv::BuildSettings::Reset();
}

TEST(TcpNetwork, FrameLargerThanTheReceiveBufferEndsTheConnection) {
    // The receive buffer holds 64 bytes. The first frame takes 6 + 4 = 10 and fits; the second
    // needs 6 + 100 = 106 and can never be held whole.
    Client c(
        [](Peer& p, int) {
            p.Write(Concat({Frame(1, "fits"), Frame(2, std::string(100, 'x'))}));
            p.WaitForClose();
        },
        false, 64);
    ASSERT_TRUE(c.WaitEvent("OnClosed"));
    auto* closed = c.rec.FirstEvent("OnClosed");
    EXPECT_EQ(closed->id, ESocketError::ERROR_4);
    EXPECT_EQ(closed->text.rfind("Receive from sever no enough buff size:", 0), 0u) << closed->text;
    ASSERT_EQ(c.Messages().size(), 1u);
    EXPECT_EQ(c.Messages()[0].text, "fits");
}

TEST(TcpNetwork, LargestFrameFitsTheDefaultBuffer) {
    // 65535 is the largest length the 16-bit field can express. With its header the frame takes
    // 65541 bytes, well within the default 524288.
    std::string body(65535, 'q');
    Client c([&](Peer& p, int) {
        p.Write(Concat({Frame(1, body), Frame(2, body)}));
        p.WaitForClose();
    });
    ASSERT_TRUE(c.WaitMessages(2));
    EXPECT_EQ(c.Messages()[1].len, 65535);
    EXPECT_EQ(c.rec.FirstEvent("OnClosed"), nullptr);
}

TEST(TcpNetwork, PeerClosingAtAnyByteDeliversWholeFramesThenErrorThree) {
    auto stream = Concat({Frame(1, "first"), Frame(2, "second"), Frame(3, "third")});
    // Cut points: inside a header, inside a body, at a frame boundary, at the end.
    for (size_t cut : {size_t(0), size_t(3), size_t(11), size_t(14), size_t(17), stream.size()}) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        size_t whole = 0, at = 0;
        // Counts the frames that lie wholly before the cut. The stream's frames end at 11, 23 and
        // 34, so a cut at 14 gives one: after the first frame, 11 + 6 is already past the cut. A
        // cut at 17 has the second header complete but none of its body, and also gives one.
        while (at + 6 <= cut) {
            // The body length is big-endian in header bytes 2 and 3.
            size_t len = (size_t(stream[at + 2]) << 8) | stream[at + 3];
            if (at + 6 + len > cut) break;
            at += 6 + len;
            ++whole;
        }
        // The session ends after the write, closing the stream at the cut. With a cut of 0 the
        // client sees a connection that closes without data.
        Client c([&](Peer& p, int) { p.Write(stream.data(), cut); });
        ASSERT_TRUE(c.WaitEvent("OnClosed"));
        EXPECT_EQ(c.rec.FirstEvent("OnClosed")->id, ESocketError::ERROR_3);
        EXPECT_EQ(c.Messages().size(), whole);
        EXPECT_FALSE(c.net.IsConnect());
    }
}

TEST(TcpNetwork, GarbageNeverCrashesAndEndsAtMostWithAnError) {
    std::vector<uint8_t> junk(20000);
    uint32_t x = 12345;
    // A fixed seed yields the same bytes on each run, so a failure can be repeated. The unsigned
    // multiplication wraps by definition.
    for (auto& b : junk) b = uint8_t((x = x * 1103515245 + 12345) >> 16);
    Client c([&](Peer& p, int) { p.WriteSplit(junk, {1, 7, 500, 9000}); });
    ASSERT_TRUE(c.WaitEvent("OnClosed"));
    int32_t code = c.rec.FirstEvent("OnClosed")->id;
    // Both endings are accepted: the junk may be rejected as a bad frame, or be consumed until the
    // peer closes.
    EXPECT_TRUE(code == ESocketError::ERROR_3 || code == ESocketError::ERROR_4) << code;
}

TEST(TcpNetwork, SendMessageStampsTheChecksumBeforeSending) {
    std::vector<std::vector<uint8_t>> got;
    std::atomic<bool> done{false};
    Client c([&](Peer& p, int) {
        std::vector<uint8_t> f;
        for (int i = 0; i < 3 && p.ReadFrame(f); ++i) got.push_back(f);
        // Set after the last write to `got`. The main thread reads the vector once it has seen
        // this flag, so the atomic orders the two threads without a lock.
        done = true;
        p.WaitForClose();
    });
    // Two key bytes used in turn, and the number of body bytes the checksum covers at most.
    c.net.SetParam(0x5A, 0xC3, 4);
    // Sent before the connection completes: the frames wait in the queue.
    std::vector<std::vector<uint8_t>> sent = {Frame(100, "abcdefgh"), Frame(101, "xyz"), Frame(102, "")};
    for (const auto& f : sent) c.net.SendMessage(f);
    ASSERT_TRUE(PumpUntil(c.net, c.rec, [&] { return done.load(); }));
    ASSERT_EQ(got.size(), 3u);
    // 8 body bytes, 4 covered: (0x5A^'a') + (0xC3^'b') + (0x5A^'c') + (0xC3^'d').
    int sum0 = (0x5A ^ 'a') + (0xC3 ^ 'b') + (0x5A ^ 'c') + (0xC3 ^ 'd');
    // The sum is 59 + 161 + 57 + 167 = 444, and the header byte keeps the low eight bits: 188.
    EXPECT_EQ(got[0][5], uint8_t(sum0));
    // The body is shorter than the covered length, so the sum stops at its end: 34 + 186 + 32 =
    // 252.
    int sum1 = (0x5A ^ 'x') + (0xC3 ^ 'y') + (0x5A ^ 'z');  // only 3 body bytes
    EXPECT_EQ(got[1][5], uint8_t(sum1));
    EXPECT_EQ(got[2][5], 0);
    // Compares from offset 6, past the header, because stamping must leave the body alone. For the
    // empty third frame both ranges are empty and compare equal.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(std::equal(got[i].begin() + 6, got[i].end(), sent[i].begin() + 6));
}

TEST(TcpNetwork, SendMessageRejectsFramesShorterThanTheHeader) {
    QdTcpNetwork net;
    // The client was never connected, so the length is checked at the call itself and not when the
    // frame would be sent.
    EXPECT_THROW(net.SendMessage({1, 2, 3}), std::invalid_argument);
    EXPECT_THROW(net.SendMessage({}), std::invalid_argument);
}

TEST(TcpNetwork, ConnectRefusedReportsErrorOneAndStaysConnecting) {
    QdTcpNetwork net;
    Recorder rec;
    rec.Attach(net);
    net.SetHostPort("127.0.0.1", UnusedPort());
    net.Connect();
    ASSERT_TRUE(PumpUntil(net, rec, [&] { return rec.Events() > 0; }));
    // A refused connection gives a single OnClosed and no OnConnect, unlike the start failures
    // tested further down.
    ASSERT_EQ(rec.items.size(), 1u);
    EXPECT_EQ(rec.items[0].handler, "OnClosed");
    EXPECT_EQ(rec.items[0].id, ESocketError::ERROR_1);
    EXPECT_EQ(rec.items[0].text, "Connect failed");
    EXPECT_EQ(net.Status(), SOCKSTAT::CONNECTING);
    // The failed attempt left the status at CONNECTING, so Close still has something to end: it
    // reports ERROR_5 and moves the status to CLOSED.
    net.Close();
    net.UpdateNetwork();
    EXPECT_EQ(rec.items.back().id, ESocketError::ERROR_5);
    EXPECT_EQ(net.Status(), SOCKSTAT::CLOSED);
}

TEST(TcpNetwork, StartFailuresReportThroughOnConnectWithErrorFour) {
    // Three ways to fail before a connection attempt is under way: a name in the reserved
    // `.invalid` domain, a port above 65535 and an empty host.
    struct Case {
        const char* host;
        int port;
    } cases[] = {{"no-such-host.invalid", 80}, {"127.0.0.1", 70000}, {"", 80}};
    for (auto& k : cases) {
        SCOPED_TRACE(k.host);
        QdTcpNetwork net;
        Recorder rec;
        rec.Attach(net);
        net.SetHostPort(k.host, k.port);
        net.Connect();
        net.UpdateNetwork();  // reported synchronously: one call delivers it
        ASSERT_EQ(rec.items.size(), 1u);
        EXPECT_EQ(rec.items[0].handler, "OnConnect");
        EXPECT_EQ(rec.items[0].id, ESocketError::ERROR_4);
        EXPECT_FALSE(rec.items[0].text.empty());
        EXPECT_EQ(net.Status(), SOCKSTAT::CLOSED);
    }
}

TEST(TcpNetwork, ConnectOnALiveConnectionClosesItFirst) {
    Client c([](Peer& p, int index) {
        // The id is the connection's index plus one, so a message tells which connection it came
        // from.
        p.Write(Frame(uint16_t(index + 1), "hello"));
        p.WaitForClose();
    });
    ASSERT_TRUE(c.WaitMessages(1));
    // Clearing the log makes the waits below depend on what the second Connect brings.
    c.rec.items.clear();
    c.net.Connect();
    ASSERT_TRUE(c.WaitMessages(1));
    ASSERT_TRUE(c.WaitEvent("OnConnect"));
    // The old connection's end (ERROR_5, "Disconnected!") comes before the new connection's result.
    size_t closedAt = SIZE_MAX, connectAt = SIZE_MAX;
    for (size_t i = 0; i < c.rec.items.size(); ++i) {
        auto& it = c.rec.items[i];
        // Matches on the code as well, because the log may also hold an OnClosed with another
        // result from the old receive thread.
        if (it.handler == "OnClosed" && it.id == ESocketError::ERROR_5 && closedAt == SIZE_MAX) {
            EXPECT_EQ(it.text, "Disconnected!");
            closedAt = i;
        }
        if (it.handler == "OnConnect" && connectAt == SIZE_MAX) connectAt = i;
    }
    ASSERT_NE(closedAt, SIZE_MAX);
    ASSERT_NE(connectAt, SIZE_MAX);
    EXPECT_LT(closedAt, connectAt);
    EXPECT_EQ(c.rec.items[connectAt].id, ESocketError::NORMAL);
    EXPECT_EQ(c.Messages().back().id, 2);  // from the second connection
    EXPECT_EQ(c.server.Accepted(), 2);
}

TEST(TcpNetwork, OnClosedHandlerMayCallClose) {
    Client c([](Peer& p, int) { p.Write(Frame(1, "bye")); });
    int closedCalls = 0;
    // Replaces the recorder's handler, so closes are counted here and no longer appear in `rec`.
    c.net.OnClosed = [&](Networks::QdNetworkBase* sender, int32_t result, const std::string&) {
        ++closedCalls;
        EXPECT_EQ(sender, &c.net);
        static_cast<QdTcpNetwork*>(sender)->Close();
    };
    // Close inside the handler queues a second OnClosed, whose handler calls Close again. Waiting
    // for two calls covers both.
    ASSERT_TRUE(PumpUntil(c.net, c.rec, [&] { return closedCalls >= 2; }));
    // The peer's close (ERROR_3) and then the Close from the handler (ERROR_5); a third Close does nothing.
    EXPECT_EQ(c.net.Status(), SOCKSTAT::CLOSED);
    EXPECT_EQ(c.net.ClientSocket(), nullptr);
    // One more update would deliver a third event if the last Close had queued one.
    c.net.UpdateNetwork();
    EXPECT_EQ(closedCalls, 2);
}

TEST(TcpNetwork, CloseAndDisposeWhileConnectingOrConnectedJoinEverything) {
    LoopbackServer server;
    server.OnAccept([](Peer& p, int) { p.WaitForClose(); });
    for (int round = 0; round < 20; ++round) {
        QdTcpNetwork net;
        Recorder rec;
        rec.Attach(net);
        net.SetHostPort("127.0.0.1", server.Port());
        net.Connect();
        // Odd rounds wait for the connection, even rounds shut down right after Connect. Combined
        // with the choice by three below, rounds 0 to 3 already cover both shutdown calls in both
        // states.
        if (round % 2) PumpUntil(net, rec, [&] { return rec.FirstEvent("OnConnect") != nullptr; });
        // In even rounds the connection may still be pending, so shutdown also has to cope with a
        // frame waiting in the queue.
        net.SendMessage(Frame(1, "x"));
        if (round % 3 == 0)
            net.Dispose();
        else
            net.Close();
        net.UpdateNetwork();
        EXPECT_EQ(net.Status(), SOCKSTAT::CLOSED);
        ASSERT_NE(rec.FirstEvent("OnClosed"), nullptr);
        // Close reported ERROR_5; nothing reports a failed connect after that.
        for (auto& i : rec.items) EXPECT_NE(i.id, ESocketError::ERROR_1);
    }
}

TEST(TcpNetwork, HandlerExceptionsReachTheCallerAndLoseNoEvent) {
    Client c([](Peer& p, int) {
        p.Write(Frame(1, "x"));
        p.WaitForClose();
    });
    ASSERT_TRUE(c.WaitMessages(1));
    c.net.ReceivePkgHandle = nullptr;
    int calls = 0;
    c.net.OnClosed = [&](Networks::QdNetworkBase*, int32_t r, const std::string&) {
        // Throws on the first call alone, so the second update can show that the event behind it
        // was kept.
        if (++calls == 1) throw std::runtime_error("handler failed");
    };
    c.net.Close();  // the receive thread's end (ERROR_3), then ERROR_5
    // The exception leaves UpdateNetwork after one event; the remaining ERROR_5 stays queued for
    // the next call.
    EXPECT_THROW(c.net.UpdateNetwork(), std::runtime_error);
    EXPECT_EQ(calls, 1);
    c.net.UpdateNetwork();
    EXPECT_EQ(calls, 2);
}

TEST(TcpNetwork, DefaultInflateLimitStopsABodyThatExpandsTooFar) {
    mrv::BuildSettings::Reset();
    ASSERT_EQ(mrv::BuildSettings::GetInt("net_max_inflated_body"), 4 << 20);
    // 6 MiB of zeros deflates to a few KiB: a legal frame whose body would take 6 MiB.
    std::string zeros(6 << 20, '\0');
    // compressBound gives the worst-case size for the buffer; compress2 then overwrites `cap` with
    // the size really used, which the resize below applies.
    uLongf cap = compressBound(zeros.size());
    std::string packed(cap, '\0');
    ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(packed.data()), &cap,
                        reinterpret_cast<const Bytef*>(zeros.data()), zeros.size(), 9),
              Z_OK);
    packed.resize(cap);
    // The packed body must fit the 16-bit length field, or the test would not be sending a legal
    // frame.
    ASSERT_LT(packed.size(), 65535u);
    // Framed as plain bytes because the body is already deflated; setting the flag afterwards
    // avoids compressing it twice.
    auto bomb = Frame(77, packed);
    bomb[4] = 1;
    Client c([&](Peer& p, int) {
        p.Write(bomb);
        p.WaitForClose();
    });
    ASSERT_TRUE(c.WaitEvent("OnClosed"));
    EXPECT_EQ(c.rec.FirstEvent("OnClosed")->id, ESocketError::ERROR_4);
    // 4194304 is 4 << 20, the default limit checked above. The 6 MiB body passes it, so the
    // connection ends and no message is delivered.
    EXPECT_NE(c.rec.FirstEvent("OnClosed")->text.find("beyond 4194304 bytes"), std::string::npos);
    EXPECT_EQ(c.Messages().size(), 0u);
}
