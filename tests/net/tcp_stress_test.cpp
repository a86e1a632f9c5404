// 1,000,000 frames each way at once through real loopback sockets, with random body sizes and random split
// points on both sides; order, content and checksums are checked frame by frame.
// MRV_NET_STRESS_FRAMES sets another count (sanitizer runs may lower it; the default is the full count).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <random>

#include "loopback_server.h"
#include "net/frame_cutter.h"
#include "net/qd_tcp_network.h"
#include "net/stream_buffer_pool.h"

using namespace nettest;

namespace {

// The override counts only when atoi gives a positive number. An unset variable, text without
// leading digits (atoi returns 0), zero and a negative value all fall through to the full count.
int FrameCount() {
    if (const char* v = std::getenv("MRV_NET_STRESS_FRAMES")) {
        int n = std::atoi(v);
        if (n > 0) return n;
    }
    return 1000000;
}

// Body of frame `seq`: its size and bytes follow from the sequence number alone.
uint32_t Mix(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352d;
    x ^= x >> 15;
    x *= 0x846ca68b;
    return x ^ (x >> 16);
}
// Sizes run from 1 to 160, so no body is empty and both sides can treat a missing body as an
// error. The range also covers bodies shorter and longer than the checksummed prefix.
size_t BodySize(uint32_t seq) {
    return 1 + Mix(seq) % 160;
}
// Only the low eight bits stay. 131 is odd, so the values repeat only after 256 positions, and a
// shifted or swapped byte within one body always shows.
uint8_t BodyByte(uint32_t seq, size_t j) {
    return uint8_t(Mix(seq) + j * 131u);
}
// Ids stay in 1..60000 and wrap: seq 59999 gives 60000 and seq 60000 gives 1 again.
uint16_t IdOf(uint32_t seq) {
    return uint16_t(seq % 60000 + 1);
}

// No checksum is computed here, so the one the server's reader checks in byte 5 has to come from
// the client's send path.
std::vector<uint8_t> MakeFrame(uint32_t seq) {
    std::vector<uint8_t> f(6 + BodySize(seq));
    mrv::WriteFrameHeader(f.data(), IdOf(seq), uint16_t(f.size() - 6), 0);
    for (size_t j = 6; j < f.size(); ++j) f[j] = BodyByte(seq, j - 6);
    return f;
}

bool BodyMatches(uint32_t seq, const uint8_t* p, size_t n) {
    if (n != BodySize(seq)) return false;
    for (size_t j = 0; j < n; ++j)
        if (p[j] != BodyByte(seq, j)) return false;
    return true;
}

constexpr uint8_t kBase = 0x3C, kSeed = 0xA5, kCheckLen = 16;

// Covers at most the first kCheckLen bytes; damage further on is found by BodyMatches. For the
// body {0x01, 0x02} the sum is 0x3D + 0xA7 = 0xE4, and larger sums keep their low byte.
uint8_t Checksum(const uint8_t* body, size_t n) {
    uint32_t sum = 0;
    for (size_t i = 0; i < n && i < kCheckLen; ++i) sum += ((i % 2 == 0) ? kBase : kSeed) ^ body[i];
    return uint8_t(sum);
}

}  // namespace

TEST(TcpStress, MillionFramesEachWayInOrderWithRandomSplits) {
    const uint32_t total = static_cast<uint32_t>(FrameCount());
    std::atomic<uint32_t> serverGot{0};
    std::atomic<bool> serverBad{false};
    std::string serverError;

    LoopbackServer server;
    server.OnAccept([&](Peer& peer, int) {
        // Reader: the client's frames, read with random sizes and cut with the client's own cutter.
        std::thread reader([&] {
            std::mt19937 rng(7);
            std::vector<uint8_t> buf(1 << 17);
            int32_t held = 0;
            std::vector<Networks::Message> out;
            uint32_t next = 0;
            while (next < total) {
                size_t room = buf.size() - static_cast<size_t>(held);
                size_t want = std::min<size_t>(room, 1 + rng() % 9000);
                ssize_t n = ::recv(peer.fd(), buf.data() + held, want, 0);
                if (n <= 0) break;
                held += static_cast<int32_t>(n);
                // The checksum bytes of the whole frames, before the cutter consumes them.
                int32_t at = 0;
                while (held - at >= 6) {
                    size_t len = (size_t(buf[at + 2]) << 8) | buf[at + 3];
                    if (at + 6 + static_cast<int32_t>(len) > held) break;
                    if (buf[at + 5] != Checksum(buf.data() + at + 6, len)) serverBad = true;
                    at += 6 + static_cast<int32_t>(len);
                }
                mrv::CutFrames(buf.data(), held, 1 << 20, out);
                for (auto& m : out) {
                    if (m.msgId != IdOf(next) || !m.bytes ||
                        !BodyMatches(next, m.bytes->data(), m.bytes->size())) {
                        if (!serverBad.exchange(true))
                            serverError = "frame " + std::to_string(next) + " differs";
                    }
                    if (m.bytes) CustomDataStruct::StreamBufferPool::RecycleBuffer(std::move(*m.bytes));
                    ++next;
                }
                out.clear();
                serverGot = next;
            }
        });
        // Writer: frames packed into runs, each run written in random pieces.
        std::mt19937 rng(11);
        std::vector<uint8_t> run;
        std::vector<size_t> cuts;
        for (uint32_t seq = 0; seq < total;) {
            run.clear();
            size_t target = 1 + rng() % 70000;
            while (seq < total && run.size() < target) {
                auto f = MakeFrame(seq++);
                run.insert(run.end(), f.begin(), f.end());
            }
            cuts.clear();
            for (int k = rng() % 6; k > 0; --k) cuts.push_back(rng() % run.size());
            std::sort(cuts.begin(), cuts.end());
            if (!peer.WriteSplit(run, cuts)) break;
        }
        reader.join();
        peer.WaitForClose();
    });

    Networks::QdTcpNetwork net;
    net.SetParam(kBase, kSeed, kCheckLen);
    uint32_t clientGot = 0;
    bool clientBad = false;
    std::string clientError;
    net.ReceivePkgHandle = [&](const Networks::ByteView* bytes, int32_t id, int32_t len) {
        if (!clientBad && (id != IdOf(clientGot) || !bytes || size_t(len) != bytes->size() ||
                           !BodyMatches(clientGot, bytes->data(), bytes->size()))) {
            clientBad = true;
            clientError = "frame " + std::to_string(clientGot) + " differs";
        }
        ++clientGot;
    };
    bool connected = false;
    int closed = 0;
    net.OnConnect = [&](Networks::QdNetworkBase*, int32_t r, const std::string&) { connected = r == 0; };
    net.OnClosed = [&](Networks::QdNetworkBase*, int32_t, const std::string&) { ++closed; };
    net.SetHostPort("127.0.0.1", server.Port());
    net.Connect();

    uint32_t sent = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(10);
    while ((clientGot < total || serverGot < total) && !closed &&
           std::chrono::steady_clock::now() < deadline) {
        net.UpdateNetwork();
        if (connected) {
            // Keep at most ~20000 frames in flight so the send queue stays small.
            uint32_t limit = std::min(total, serverGot.load() + 20000);
            for (int k = 0; k < 2000 && sent < limit; ++k) net.SendMessage(MakeFrame(sent++));
        }
        if (clientGot >= total && sent >= total) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    net.Close();
    server.JoinSessions();

    EXPECT_EQ(closed, 0) << "connection ended early";
    EXPECT_EQ(clientGot, total);
    EXPECT_EQ(serverGot.load(), total);
    EXPECT_FALSE(clientBad) << clientError;
    EXPECT_FALSE(serverBad.load()) << serverError;
}
