#pragma once
// The loopback HTTP server of the SimpleHttp tests (C++ and Lua). "/echo" (GET, POST) answers
// method|X-Token|Content-Type|body; "/echo-bytes" (POST) answers X-Token|body followed by the bytes 0 and 1,
// for binary-safe reads; "/missing" is a 404; "/stall" (GET, POST) holds its answer until the server stops,
// so a time-out always comes first.
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace mrv::test {

class HttpEchoServer {
  public:
    HttpEchoServer() {
        auto echo = [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.method + "|" + req.get_header_value("X-Token") + "|" +
                                req.get_header_value("Content-Type") + "|" + req.body,
                            "text/plain");
        };
        server_.Get("/echo", echo);
        server_.Post("/echo", echo);
        server_.Post("/echo-bytes", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("X-Token") + "|" + req.body + std::string("\0\1", 2),
                            "application/octet-stream");
        });
        server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        auto stall = [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex_);
            cv_.wait_for(lock, std::chrono::seconds(30), [this] { return released_; });
            res.set_content("late", "text/plain");
        };
        server_.Get("/stall", stall);
        server_.Post("/stall", stall);
        server_.set_keep_alive_max_count(1);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~HttpEchoServer() {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        cv_.notify_all();
        server_.stop();
        thread_.join();
    }
    HttpEchoServer(const HttpEchoServer&) = delete;
    HttpEchoServer& operator=(const HttpEchoServer&) = delete;

    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

  private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable cv_;
    bool released_ = false;
};

}  // namespace mrv::test
