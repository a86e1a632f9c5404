#pragma once
// The demo game server (a development tool): on loopback it speaks the frame protocol with protobuf bodies
// (content/demo/proto/demo_game.proto). A client logs in, gets a compressed welcome, then a stream of state
// updates with a heartbeat frame now and then, and is let go cleanly when it asks to log out.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace mrv {

struct DemoServerOptions {
    int port = 0;                                 // 0: any free port
    int updates = 100;                            // state updates per client before the stream goes quiet
    int intervalMs = 50;                          // between two updates
    int heartbeatEvery = 10;                      // updates between two heartbeat frames
    std::function<void(const std::string&)> log;  // one line per event; none when empty
};

class DemoGameServer {
  public:
    explicit DemoGameServer(DemoServerOptions options);
    ~DemoGameServer();
    DemoGameServer(const DemoGameServer&) = delete;
    DemoGameServer& operator=(const DemoGameServer&) = delete;

    // Listens on 127.0.0.1. False with `error` set when it cannot.
    bool Start(std::string* error = nullptr);
    int Port() const { return mPort; }
    void Stop();
    int SessionsFinished() const { return mFinished.load(); }

  private:
    void AcceptLoop();
    void Serve(int fd);
    void Log(const std::string& line);

    DemoServerOptions mOptions;
    int mListenFd = -1;
    int mPort = 0;
    std::atomic<bool> mStop{false};
    std::atomic<int> mFinished{0};
    std::thread mAcceptThread;
    std::mutex mLock;
    std::vector<std::thread> mSessions;
    std::vector<int> mSessionFds;
    std::mutex mLogLock;
};

}  // namespace mrv
