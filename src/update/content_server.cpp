#include "update/content_server.h"

#include <httplib.h>

#include <filesystem>
#include <mutex>
#include <thread>

namespace mrv {

struct ContentServer::Impl {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::mutex logMutex;
    RequestLog log;
};

ContentServer::ContentServer() : impl_(std::make_unique<Impl>()) {}

ContentServer::~ContentServer() { Stop(); }

bool ContentServer::Start(const std::string& root, int port) {
    if (impl_->thread.joinable()) return false;
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec)) return false;
    // The mount point refuses paths that climb out of the root.
    if (!impl_->server.set_mount_point("/", root)) return false;
    impl_->server.set_logger([impl = impl_.get()](const httplib::Request& req, const httplib::Response& res) {
        std::lock_guard lock(impl->logMutex);
        if (impl->log)
            impl->log(req.method + " " + req.path + " " + std::to_string(res.status) + " " +
                      std::to_string(res.body.size()) + " bytes");
    });
    int bound = port == 0 ? impl_->server.bind_to_any_port("127.0.0.1")
                          : (impl_->server.bind_to_port("127.0.0.1", port) ? port : -1);
    if (bound <= 0) return false;
    impl_->port = bound;
    impl_->thread = std::thread([impl = impl_.get()] { impl->server.listen_after_bind(); });
    return true;
}

void ContentServer::Stop() {
    if (!impl_->thread.joinable()) return;
    impl_->server.stop();
    impl_->thread.join();
}

void ContentServer::Wait() {
    if (impl_->thread.joinable()) impl_->thread.join();
}

int ContentServer::port() const { return impl_->port; }

std::string ContentServer::baseUrl() const { return "http://127.0.0.1:" + std::to_string(impl_->port) + "/"; }

void ContentServer::SetRequestLog(RequestLog log) {
    std::lock_guard lock(impl_->logMutex);
    impl_->log = std::move(log);
}

}  // namespace mrv
