#pragma once
// A real HTTP server on 127.0.0.1 for the tests, on a thread of its own. The owner adds its routes to
// `server`, then calls Start(). Routes that hold their answer wait in WaitReleased() until Release() or
// the end of the server, so stopping never waits on a held request.
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace mrv::test {

// stop() before the accept loop runs would be lost, leaving the loop running forever.
inline void WaitRunning(httplib::Server& s) {
    while (!s.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

class LoopbackHttpServer {
  public:
    // One request per connection, so stopping the server never waits for idle keep-alive connections.
    LoopbackHttpServer() { server.set_keep_alive_max_count(1); }
    ~LoopbackHttpServer() {
        if (!thread_.joinable()) return;
        Release();
        server.stop();
        thread_.join();
    }
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    void Start() {
        port_ = server.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server.listen_after_bind(); });
        WaitRunning(server);
    }
    std::string Url(const std::string& path, const char* scheme = "http") const {
        return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_) + path;
    }
    int port() const { return port_; }

    void Release() {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        cv_.notify_all();
    }
    // For a held route: returns once released (at most 30 seconds).
    void WaitReleased() {
        std::unique_lock lock(mutex_);
        cv_.wait_for(lock, std::chrono::seconds(30), [this] { return released_; });
    }

    httplib::Server server;

  private:
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable cv_;
    bool released_ = false;
};

}  // namespace mrv::test
