// The TCP client's delivery rate through UpdateNetwork() from a loopback firehose, against a plain blocking
// recv loop reading the same stream in the same run (the limit), for 64 B, 1 KiB and 16 KiB frames; and the
// delivery latency, in frames, of a client that calls UpdateNetwork() 60 times a second.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <thread>
#include <vector>

#include "net/frame_cutter.h"
#include "net/qd_tcp_network.h"

namespace {

// Measures a TCP client against the raw socket it runs on. A Firehose thread streams ready-made
// frames over loopback; one benchmark drains them with bare recv calls, another through
// UpdateNetwork() and its callbacks, and both leave their best rate per body size in two global
// maps, which main compares once the runs are over. A third benchmark stamps small frames and
// counts the client updates until each is delivered. In all three the client side must close
// before the server thread is joined, because that thread reads until the connection ends. This
// constant is the upper bound on one connection's stream.
constexpr size_t kStreamBytes = size_t(256) << 20;  // per run

// Listens on loopback; for each accepted connection writes `bytes` of back-to-back frames of one size.
class Firehose {
  public:
    explicit Firehose(size_t bodySize) {
        mFd = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(mFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        // The port stays zero, so the kernel picks a free one at bind, and getsockname reads it
        // back into the same struct. Port() therefore returns host byte order, and users of a raw
        // socket convert it again with htons.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(mFd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(mFd, 4);
        socklen_t len = sizeof a;
        ::getsockname(mFd, reinterpret_cast<sockaddr*>(&a), &len);
        mPort = ntohs(a.sin_port);
        std::string body(bodySize, 'b');
        auto frame = mrv::BuildFrame(7, body);
        mFrameSize = frame.size();
        while (mChunk.size() < (1u << 20)) mChunk.insert(mChunk.end(), frame.begin(), frame.end());
        // Mirrors the integer divisions in ServeOne, so the count equals what is really sent and
        // not kStreamBytes divided by the frame size. With a 64-byte body and 6 header bytes a
        // frame is 70 bytes, the chunk grows to 14,980 frames (1,048,600 bytes, just past 1 MiB),
        // 255 whole chunks fit, and the total is 3,819,900 frames.
        mFrames = kStreamBytes / mChunk.size() * (mChunk.size() / mFrameSize);
    }
    ~Firehose() { ::close(mFd); }
    int Port() const { return mPort; }
    size_t Frames() const { return mFrames; }
    size_t Bytes() const { return mFrames * mFrameSize; }
    size_t FrameSize() const { return mFrameSize; }

    // Serves one connection on a thread.
    std::thread ServeOne() {
        // The thread uses this object's socket and chunk, so the Firehose must outlive it; callers
        // join it before the next iteration or the end of the benchmark.
        return std::thread([this] {
            int c = ::accept(mFd, nullptr, nullptr);
            size_t chunks = kStreamBytes / mChunk.size();
            for (size_t i = 0; i < chunks; ++i) {
                size_t sent = 0;
                while (sent < mChunk.size()) {
                    // A send may take only part of the chunk, so the loop resumes at the offset
                    // reached. MSG_NOSIGNAL turns a connection closed by the peer into an error
                    // return instead of a SIGPIPE that would end the process.
                    ssize_t n = ::send(c, mChunk.data() + sent, mChunk.size() - sent, MSG_NOSIGNAL);
                    if (n <= 0) break;
                    sent += size_t(n);
                }
            }
            ::shutdown(c, SHUT_WR);
            // The write side is already shut, which the client sees as end of stream once it has
            // read everything. Reading on until the peer closes keeps this socket open until the
            // client is done.
            char tmp[256];
            while (::recv(c, tmp, sizeof tmp, 0) > 0) {
            }
            ::close(c);
        });
    }

  private:
    int mFd;
    int mPort;
    size_t mFrameSize;
    size_t mFrames;
    std::vector<uint8_t> mChunk;
};

// Ordered by key, so main prints the body sizes in ascending order.
std::map<int64_t, double> g_limitRate, g_clientRate;  // bytes per second by body size

void BM_PlainRecvLimit(benchmark::State& state) {
    Firehose hose(size_t(state.range(0)));
    for (auto _ : state) {
        auto server = hose.ServeOne();
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(hose.Port()));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        // Must be larger than the biggest frame: a partial frame is carried over in front of the
        // next read, and if it ever filled the buffer, recv would be asked for zero bytes and its
        // zero result would end the loop. The largest frame here is 16,390 bytes.
        std::vector<uint8_t> buf(524288);
        size_t total = 0, frames = 0, held = 0;
        uint64_t headerSum = 0;
        auto t0 = std::chrono::steady_clock::now();
        for (;;) {
            ssize_t n = ::recv(fd, buf.data() + held, buf.size() - held, 0);
            if (n <= 0) break;
            total += size_t(n);
            held += size_t(n);
            // Parse the headers as the client's cutter does (id, length, compress flag), so the limit also
            // sees every frame; the bodies are left where they lie.
            size_t at = 0;
            while (held - at >= 6) {
                // Both fields are big-endian, so length bytes 0x40 0x00 give 16,384. A frame
                // counts only when its whole body is held; otherwise its header is parsed again
                // after the next recv.
                const uint32_t id = (uint32_t(buf[at]) << 8) | buf[at + 1];
                const size_t len = (size_t(buf[at + 2]) << 8) | buf[at + 3];
                if (at + 6 + len > held) break;
                headerSum += id + buf[at + 4];
                at += 6 + len;
                ++frames;
            }
            // Moves the unfinished tail to the front, so the next recv appends the rest of that
            // frame right behind it. The ranges can overlap, which memmove allows and memcpy does
            // not.
            std::memmove(buf.data(), buf.data() + at, held - at);
            held -= at;
        }
        double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ::close(fd);
        server.join();
        state.SetIterationTime(secs);
        // Makes the results of the header parsing count as used, so the optimizer cannot drop that
        // work from the timed loop.
        benchmark::DoNotOptimize(frames);
        benchmark::DoNotOptimize(headerSum);
        // The map keeps the best iteration, while the counters below are overwritten and show the
        // last one, so the summary main prints can differ from them. A size seen for the first
        // time starts at zero.
        g_limitRate[state.range(0)] = std::max(g_limitRate[state.range(0)], double(total) / secs);
        state.counters["msgs_per_s"] = benchmark::Counter(double(frames) / secs);
        state.counters["MB_per_s"] = benchmark::Counter(double(total) / secs / 1e6);
    }
}

void BM_UpdateNetworkDelivery(benchmark::State& state) {
    Firehose hose(size_t(state.range(0)));
    for (auto _ : state) {
        auto server = hose.ServeOne();
        Networks::QdTcpNetwork net;
        // Plain variables shared with the callbacks, so the loop below depends on those running on
        // this thread, inside the calls it makes on net.
        size_t frames = 0, bytes = 0;
        bool closed = false;
        net.ReceivePkgHandle = [&](const Networks::ByteView* b, int32_t, int32_t len) {
            ++frames;
            // Adds the 6 header bytes back to the body length, so this rate counts the same bytes
            // as the plain loop, which totals whatever recv returns.
            bytes += size_t(len) + 6;
        };
        net.OnClosed = [&](Networks::QdNetworkBase*, int32_t, const std::string&) { closed = true; };
        net.SetHostPort("127.0.0.1", hose.Port());
        // Started before Connect(), so the connection setup is part of the measured time; Close()
        // and the join come after the clock is read.
        auto t0 = std::chrono::steady_clock::now();
        net.Connect();
        while (frames < hose.Frames() && !closed) {
            const size_t before = frames;
            net.UpdateNetwork();
            // Nothing came: let the receive thread have the CPU rather than spin (a game calls this once
            // a frame; the figure is the client's CPU per message, not a busy loop's share of a core).
            if (frames == before) std::this_thread::yield();
        }
        net.UpdateNetwork();
        double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        net.Close();
        server.join();
        // The loop also ends when the connection closes, so a short delivery is reported as an
        // error here and not passed off as a rate.
        if (frames != hose.Frames()) state.SkipWithError("not every frame arrived");
        state.SetIterationTime(secs);
        g_clientRate[state.range(0)] = std::max(g_clientRate[state.range(0)], double(bytes) / secs);
        state.counters["msgs_per_s"] = benchmark::Counter(double(frames) / secs);
        state.counters["MB_per_s"] = benchmark::Counter(double(bytes) / secs / 1e6);
    }
}

// A client loop at 60 frames per second; the server sends one stamped frame at a random moment of each
// frame. Latency is counted in client frames (UpdateNetwork calls) from the send to the delivery.
void BM_LatencyAt60Fps(benchmark::State& state) {
    constexpr int kFrames = 120;
    const auto framePeriod = std::chrono::microseconds(16667);
    for (auto _ : state) {
        int lfd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(lfd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(lfd, 1);
        socklen_t len = sizeof a;
        ::getsockname(lfd, reinterpret_cast<sockaddr*>(&a), &len);
        // Atomic because the server thread reads it to stamp each message while the client loop
        // advances it.
        std::atomic<int> updateCount{0};
        std::vector<int> sentAtUpdate(kFrames, 0);
        std::vector<std::chrono::steady_clock::time_point> sentAt(kFrames);
        std::thread server([&] {
            int c = ::accept(lfd, nullptr, nullptr);
            // Turns off Nagle's algorithm, which could hold back a small frame while an earlier
            // one is unacknowledged and so add delay that is not the client's.
            int one = 1;
            ::setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            // The fixed seed gives the same sequence of pauses in every run, each from 0 to 16,666
            // microseconds. The shift drops the low bits, which repeat with short periods in a
            // generator that wraps at a power of two.
            uint32_t x = 99;
            for (int i = 0; i < kFrames; ++i) {
                x = x * 1103515245u + 12345u;
                std::this_thread::sleep_for(std::chrono::microseconds((x >> 8) % 16667));
                uint32_t seq = uint32_t(i);
                auto f = mrv::BuildFrame(9, reinterpret_cast<const uint8_t*>(&seq), sizeof seq);
                // Both stamps are stored before the send, since the client looks them up by
                // sequence number as soon as the frame is delivered.
                sentAtUpdate[i] = updateCount.load();
                sentAt[i] = std::chrono::steady_clock::now();
                ::send(c, f.data(), f.size(), MSG_NOSIGNAL);
            }
            char tmp[64];
            while (::recv(c, tmp, sizeof tmp, 0) > 0) {
            }
            ::close(c);
        });
        Networks::QdTcpNetwork net;
        int got = 0;
        double sumFrames = 0, maxFrames = 0, sumMs = 0, maxMs = 0;
        net.ReceivePkgHandle = [&](const Networks::ByteView* b, int32_t, int32_t) {
            uint32_t seq;
            // The number is copied out in the byte order it was copied in with, which works
            // because both ends are in one process; memcpy also spares it any alignment demand on
            // the received bytes.
            std::memcpy(&seq, b->data(), sizeof seq);
            double frames = updateCount.load() - sentAtUpdate[seq];
            double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sentAt[seq])
                    .count();
            sumFrames += frames, maxFrames = std::max(maxFrames, frames);
            sumMs += ms, maxMs = std::max(maxMs, ms);
            ++got;
        };
        net.SetHostPort("127.0.0.1", ntohs(a.sin_port));
        net.Connect();
        auto next = std::chrono::steady_clock::now();
        while (got < kFrames) {
            // Deadlines advance by a fixed period from the start, so the time spent in an update
            // does not accumulate as drift.
            next += framePeriod;
            std::this_thread::sleep_until(next);
            // Counted before the update runs, so a message stamped at count 5 and delivered by the
            // next call, number 6, has a latency of 1 frame.
            updateCount.fetch_add(1);
            net.UpdateNetwork();
        }
        net.Close();
        server.join();
        ::close(lfd);
        state.counters["mean_latency_frames"] = sumFrames / got;
        state.counters["max_latency_frames"] = maxFrames;
        state.counters["mean_latency_ms"] = sumMs / got;
        state.counters["max_latency_ms"] = maxMs;
    }
}

}  // namespace

BENCHMARK(BM_PlainRecvLimit)
    ->Arg(64)
    ->Arg(1024)
    ->Arg(16384)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_UpdateNetworkDelivery)
    ->Arg(64)
    ->Arg(1024)
    ->Arg(16384)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
// Each iteration overwrites the counters, so the single one keeps its whole sample of 120 messages
// in the report.
BENCHMARK(BM_LatencyAt60Fps)->Iterations(1)->Unit(benchmark::kMillisecond);

// Written out instead of BENCHMARK_MAIN because the comparison needs both maps filled, which is so
// only after all selected benchmarks have run.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    for (auto& [size, limit] : g_limitRate) {
        auto it = g_clientRate.find(size);
        // A command-line filter can leave out the client benchmark, and then there is nothing to
        // set against the limit.
        if (it == g_clientRate.end()) continue;
        std::printf("body %6lld B: UpdateNetwork %8.1f MB/s, plain recv %8.1f MB/s, %.0f%% of the limit\n",
                    static_cast<long long>(size), it->second / 1e6, limit / 1e6, 100.0 * it->second / limit);
    }
    benchmark::Shutdown();
    return 0;
}
