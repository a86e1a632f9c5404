#pragma once
// A small HTTP server for an update-server folder (as `mrv pack` builds it), bound to 127.0.0.1. Used by
// `mrv serve`, by `mrv demo` and by the update tests.
#include <functional>
#include <memory>
#include <string>

namespace mrv {

class ContentServer {
  public:
    using RequestLog = std::function<void(const std::string& line)>;

    ContentServer();
    ~ContentServer();
    ContentServer(const ContentServer&) = delete;
    ContentServer& operator=(const ContentServer&) = delete;

    // Serves `root` on 127.0.0.1:`port` (0 picks a free port) from a thread of its own. Returns false when
    // the folder is missing or the port cannot be bound.
    bool Start(const std::string& root, int port = 0);
    void Stop();
    int port() const;
    // "http://127.0.0.1:<port>/"
    std::string baseUrl() const;
    // One line per request: method, path, status, bytes.
    void SetRequestLog(RequestLog log);
    // Blocks until Stop() is called from another thread (used by `mrv serve`).
    void Wait();

    // Faults for the update tests, by request path ("/v1.0.1/x.assetbundle"): the next `times` GET or POST
    // requests of that path (-1: all) answer 404, drop the connection half-way through the body, or send
    // half the body and then nothing until ReleaseStalls() or Stop(); Pause sends the rest after
    // ReleaseStalls() (a slow transfer, caught half-way).
    enum class Fault { None, NotFound, DropMidBody, Stall, Pause };
    void SetFault(const std::string& path, Fault fault, int times = -1);
    void ReleaseStalls();
    // The answer to a POST of `path` (the start-up address); other POSTs get 404.
    void SetPostBody(const std::string& path, std::string body);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace mrv
