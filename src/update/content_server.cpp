/*
 * Serves a folder over loopback HTTP from a background thread and can spoil chosen requests on
 * purpose. Each request first passes a pre-routing step that looks for a fault on its path;
 * without one it goes on to the mounted folder or to the table of POST answers. Request handlers
 * share the fault rules, POST answers and stall flag with the setters under one mutex, while the
 * log callback has its own. Stopping frees stalled transfers first, then ends the listener and
 * joins its thread.
 */
#include "update/content_server.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <thread>

namespace mrv {

struct ContentServer::Impl {
    httplib::Server server;
    std::thread thread;
    // Set when the accept loop returns, so that Start() stops waiting even if the server never
    // came up.
    std::atomic<bool> listenEnded{false};
    std::string root;
    int port = 0;
    std::mutex logMutex;
    RequestLog log;

    struct FaultRule {
        Fault fault = Fault::None;
        // Requests left to spoil: a negative count never runs down, and 0 leaves the rule in place
        // but inactive.
        int times = -1;
    };
    // Guards `faults`, `postBodies` and `stallsReleased`, and is the mutex that `stallCv` waits
    // on.
    std::mutex faultMutex;
    std::condition_variable stallCv;
    bool stallsReleased = false;
    std::map<std::string, FaultRule> faults;
    std::map<std::string, std::string> postBodies;

    // Looks up and uses up a fault in one locked step, so parallel requests cannot share one
    // count. With times = 2, two requests get the fault and the third gets None.
    Fault TakeFault(const std::string& path) {
        std::lock_guard lock(faultMutex);
        auto it = faults.find(path);
        if (it == faults.end() || it->second.times == 0) return Fault::None;
        if (it->second.times > 0) --it->second.times;
        return it->second.fault;
    }

    // Half of `body`, then the fault.
    void Faulty(Fault fault, std::string body, httplib::Response& res) {
        // The provider runs after this function has returned, so the body is kept alive by a
        // shared pointer that the lambda copies.
        auto shared = std::make_shared<std::string>(std::move(body));
        res.set_content_provider(shared->size(), "application/octet-stream",
                                 [this, shared, fault](size_t offset, size_t, httplib::DataSink& sink) {
                                     // For a 2048-byte body the first call sends bytes 0 to 1023.
                                     // The next call arrives with offset 1024 and reaches the
                                     // fault itself.
                                     size_t half = shared->size() / 2;
                                     if (offset < half) {
                                         sink.write(shared->data() + offset, half - offset);
                                         return true;
                                     }
                                     if (fault == Fault::Stall || fault == Fault::Pause) {
                                         std::unique_lock lock(faultMutex);
                                         // The wait gives up the mutex while it sleeps, so other
                                         // requests and ReleaseStalls() can still take it. The
                                         // predicate also lets a transfer through at once if the
                                         // release came earlier.
                                         stallCv.wait(lock, [this] { return stallsReleased; });
                                     }
                                     // Only Pause completes the body; a released Stall falls
                                     // through and drops the connection just as DropMidBody does.
                                     if (fault == Fault::Pause && offset < shared->size()) {
                                         sink.write(shared->data() + offset, shared->size() - offset);
                                         return true;
                                     }
                                     return false;  // closes the connection with the body unfinished
                                 });
    }

    httplib::Server::HandlerResponse PreRoute(const httplib::Request& req, httplib::Response& res) {
        // This consumes one count of the rule even when the file asked for does not exist.
        Fault fault = TakeFault(req.path);
        if (fault == Fault::None) return httplib::Server::HandlerResponse::Unhandled;
        if (fault == Fault::NotFound) {
            res.status = 404;
            return httplib::Server::HandlerResponse::Handled;
        }
        std::string body;
        // The real answer is fetched here because a handled request no longer reaches the mount
        // point or the POST handler.
        if (req.method == "POST") {
            std::lock_guard lock(faultMutex);
            auto it = postBodies.find(req.path);
            if (it != postBodies.end()) body = it->second;
        } else {
            std::filesystem::path file =
                std::filesystem::path(root) / std::filesystem::path(req.path).relative_path();
            std::ifstream in(file, std::ios::binary);
            body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        // A missing or tiny body is filled up to 2048 bytes, since half of fewer than two bytes
        // would be nothing and the fault would not come mid-body.
        if (body.size() < 2) body.resize(2048, 'x');
        Faulty(fault, std::move(body), res);
        return httplib::Server::HandlerResponse::Handled;
    }
};

ContentServer::ContentServer() : impl_(std::make_unique<Impl>()) {}

ContentServer::~ContentServer() {
    Stop();
}

bool ContentServer::Start(const std::string& root, int port) {
    // A joinable thread means an earlier Start() has not been joined yet, so a second one is
    // refused.
    if (impl_->thread.joinable()) return false;
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec)) return false;
    impl_->root = root;
    // The mount point refuses paths that climb out of the root.
    if (!impl_->server.set_mount_point("/", root)) return false;
    // One request per connection: an idle keep-alive connection would hold Stop() for its whole time-out.
    impl_->server.set_keep_alive_max_count(1);
    impl_->server.set_pre_routing_handler(
        [impl = impl_.get()](const httplib::Request& req, httplib::Response& res) {
            return impl->PreRoute(req, res);
        });
    impl_->server.Post(R"(/.*)", [impl = impl_.get()](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(impl->faultMutex);
        auto it = impl->postBodies.find(req.path);
        if (it == impl->postBodies.end())
            res.status = 404;
        else
            res.set_content(it->second, "application/json");
    });
    impl_->server.set_logger([impl = impl_.get()](const httplib::Request& req, const httplib::Response& res) {
        std::lock_guard lock(impl->logMutex);
        if (impl->log)
            impl->log(req.method + " " + req.path + " " + std::to_string(res.status) + " " +
                      std::to_string(res.body.size()) + " bytes");
    });
    // Both branches yield the real port or a value that is not positive. Binding before the thread
    // starts lets a port conflict be reported to the caller.
    int bound = port == 0 ? impl_->server.bind_to_any_port("127.0.0.1")
                          : (impl_->server.bind_to_port("127.0.0.1", port) ? port : -1);
    if (bound <= 0) return false;
    impl_->port = bound;
    impl_->listenEnded = false;
    impl_->thread = std::thread([impl = impl_.get()] {
        impl->server.listen_after_bind();
        impl->listenEnded = true;
    });
    // A stop() that comes before the accept loop runs is lost and the loop never ends: return only once
    // the server is listening (or its loop gave up).
    while (!impl_->server.is_running() && !impl_->listenEnded)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return impl_->server.is_running();
}

void ContentServer::Stop() {
    if (!impl_->thread.joinable()) return;
    // A handler waiting in a stall would keep the server from finishing and join() from returning,
    // so the stalls are released before the stop.
    ReleaseStalls();
    impl_->server.stop();
    impl_->thread.join();
}

void ContentServer::Wait() {
    if (impl_->thread.joinable()) impl_->thread.join();
}

int ContentServer::port() const {
    return impl_->port;
}

std::string ContentServer::baseUrl() const {
    return "http://127.0.0.1:" + std::to_string(impl_->port) + "/";
}

void ContentServer::SetRequestLog(RequestLog log) {
    std::lock_guard lock(impl_->logMutex);
    impl_->log = std::move(log);
}

// Replaces any earlier rule for the path, including its remaining count.
void ContentServer::SetFault(const std::string& path, Fault fault, int times) {
    std::lock_guard lock(impl_->faultMutex);
    impl_->faults[path] = {fault, times};
    // Arms the wait again after an earlier release; otherwise the new stall would pass straight
    // through.
    if (fault == Fault::Stall || fault == Fault::Pause) impl_->stallsReleased = false;
}

void ContentServer::ReleaseStalls() {
    {
        std::lock_guard lock(impl_->faultMutex);
        // Changed under the mutex so that a handler between testing the flag and going to sleep
        // cannot miss the notification.
        impl_->stallsReleased = true;
    }
    impl_->stallCv.notify_all();
}

void ContentServer::SetPostBody(const std::string& path, std::string body) {
    std::lock_guard lock(impl_->faultMutex);
    impl_->postBodies[path] = std::move(body);
}

}  // namespace mrv
