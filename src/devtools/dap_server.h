#pragma once
// The debugger's socket: listens on one address (loopback unless a host is given), takes one client at a
// time on a thread of its own, cuts what it sends into messages and queues them for the main thread,
// which answers through Send. A client that sends garbage is told why and dropped; the next may connect.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace devtools {

class DapServer {
  public:
    // One thing the main thread hears: a message body, or that the client came or went.
    struct Incoming {
        enum Kind { kMessage, kConnected, kDisconnected } kind;
        std::string body;
    };

    DapServer() = default;
    ~DapServer();
    DapServer(const DapServer&) = delete;
    DapServer& operator=(const DapServer&) = delete;

    // Binds host:port (port 0: any free one) and starts listening; false with the reason.
    bool Listen(const std::string& host, int port, std::string& error);
    int port() const { return port_; }

    // The next thing heard, waiting at most timeoutMs (0: not at all); false when there is none.
    bool Take(Incoming& out, int timeoutMs);
    // Sends one message body to the client, if one is connected.
    void Send(const std::string& json);
    bool connected() const { return client_.load() >= 0; }

  private:
    void Loop();
    void ServeClient(int fd);
    void Push(Incoming in);
    void CloseClient();

    int listen_ = -1;
    int port_ = 0;
    std::atomic<int> client_{-1};
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex mutex_, sendMutex_;
    std::condition_variable cv_;
    std::deque<Incoming> queue_;
};

}  // namespace devtools
