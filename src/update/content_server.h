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

    // Serves `root` on 127.0.0.1:`port` (0 picks a free port) from a thread of its own. Returns false when the
    // folder is missing or the port cannot be bound.
    bool Start(const std::string& root, int port = 0);
    void Stop();
    int port() const;
    // "http://127.0.0.1:<port>/"
    std::string baseUrl() const;
    // One line per request: method, path, status, bytes.
    void SetRequestLog(RequestLog log);
    // Blocks until Stop() is called from another thread (used by `mrv serve`).
    void Wait();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace mrv
