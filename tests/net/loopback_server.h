#pragma once
// A scripted loopback peer for the TCP client tests: listens on 127.0.0.1 or ::1, accepts connections and
// runs a session function for each on its own thread. The session writes whatever bytes it likes, in any
// pieces, reads frames, and closes at any byte.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/net_types.h"
#include "net/qd_network_base.h"

namespace nettest {

class Peer {
  public:
    explicit Peer(int fd) : mFd(fd) {}
    bool Write(const std::vector<uint8_t>& bytes) { return Write(bytes.data(), bytes.size()); }
    bool Write(const uint8_t* data, size_t len);
    // Writes `bytes` in pieces ending at each cut (sorted offsets); each piece is its own send.
    bool WriteSplit(const std::vector<uint8_t>& bytes, const std::vector<size_t>& cuts);
    // Reads exactly n bytes (false on end of stream or error).
    bool ReadExact(size_t n, std::vector<uint8_t>& out);
    // Reads one whole frame (header + body).
    bool ReadFrame(std::vector<uint8_t>& frame);
    // Reads until the client closes; true when it did so cleanly.
    bool WaitForClose();
    void Close();
    int fd() const { return mFd; }

  private:
    int mFd;
};

class LoopbackServer {
  public:
    using Session = std::function<void(Peer&)>;
    explicit LoopbackServer(bool ipv6 = false);
    ~LoopbackServer();
    int Port() const { return mPort; }
    // The session for every accepted connection (the index counts connections from 0).
    void OnAccept(std::function<void(Peer&, int index)> session);
    // Waits until the sessions started so far have ended.
    void JoinSessions();
    int Accepted() const { return mAccepted.load(); }

  private:
    void Loop();
    int mFd = -1;
    int mPort = 0;
    std::atomic<bool> mStop{false};
    std::atomic<int> mAccepted{0};
    std::mutex mLock;
    std::function<void(Peer&, int)> mSession;
    std::thread mThread;
    std::vector<std::thread> mSessions;
};

// A frame: header (big-endian id and length, compress flag, checksum 0) + body.
std::vector<uint8_t> Frame(uint16_t id, const std::string& body, bool compress = false);
std::vector<uint8_t> Concat(const std::vector<std::vector<uint8_t>>& parts);

// What the client delivered, in order, as one log of messages and events.
struct Recorder {
    struct Item {
        bool isEvent;
        int32_t id;           // message id, or event result
        int32_t len;          // message length
        bool nullBytes;       // message bytes were null
        std::string text;     // body as text, or the event message
        std::string handler;  // "OnConnect" / "OnClosed" for events
        int update;           // which UpdateNetwork call delivered it
    };
    std::vector<Item> items;
    int updates = 0;
    void Attach(Networks::QdNetworkBase& net);
    size_t Messages() const;
    size_t Events() const;
    const Item* FirstEvent(const std::string& handler) const;
};

// Calls UpdateNetwork until `done` holds or a generous bound passes; true when `done` held.
bool PumpUntil(Networks::QdNetworkBase& net, Recorder& rec, const std::function<bool()>& done,
               std::chrono::milliseconds bound = std::chrono::seconds(20));

// A port with nothing listening on it (bound, then released).
int UnusedPort();

}  // namespace nettest
