/*
 * Serves known good, failing and incomplete answers on loopback and pumps the engine's polling
 * until a request has ended. TestServer covers whole responses, error codes and one route that
 * stalls until Release(). DroppingServer works on raw sockets so that it can break its promise of
 * a full body. A test takes an address from Url(), starts a request and calls PumpUntilDone, which
 * drives the polling on the test's own thread while the servers answer from others.
 */
#pragma once
// A real HTTP server on loopback for the web request tests: fixed bodies, errors, held responses that wait
// for the test to release them, and responses cut off mid-body.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/web/web_poll.h"
#include "engine/web/web_request.h"
#include "support/loopback_http_server.h"

namespace webtest {

class TestServer {
  public:
    TestServer() {
        auto& s = http_.server;
        s.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello world", "text/plain");
        });
        // The body starts with a UTF-8 byte order mark, so a test can see how it is treated when
        // the body is read as text.
        s.Get("/bom", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("\xEF\xBB\xBFtext", "text/plain");
        });
        s.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            std::string body(3 * 1024 * 1024, '\0');
            // Byte i is (i * 7 + 3) modulo 256: 3, 10, 17 and so on, with 262 wrapping to 6 at i =
            // 37. The pattern repeats only every 256 bytes, so most lost or shifted pieces show up
            // in a comparison.
            for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 7 + 3);
            res.set_content(body, "application/octet-stream");
        });
        s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such file", "text/plain");
        });
        s.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("boom", "text/plain");
        });
        s.Get("/redirect",
              [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
        s.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            // Returns the type and body as received, joined by a bar: posting "abc" as text/plain
            // gives "text/plain|abc".
            res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
        });
        // Sends 10 bytes of a promised 1000, then waits for Release() or the client going away.
        s.Get("/hold", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(1000, "application/octet-stream",
                                     [this](size_t offset, size_t, httplib::DataSink& sink) {
                                         // The library calls the provider again until the promised
                                         // length is reached. The first call has offset 0 and
                                         // sends ten bytes; the second has offset 10 and goes on
                                         // to the wait.
                                         if (offset == 0) {
                                             sink.write("0123456789", 10);
                                             return true;
                                         }
                                         http_.WaitReleased();
                                         return false;  // cut the connection
                                     });
        });
        // Comes last, so all routes are in place before the first request can arrive.
        http_.Start();
    }
    std::string Url(const std::string& path) const { return http_.Url(path); }
    // Does not complete a held response: the handler wakes and cuts the connection with 990 bytes
    // still owed.
    void Release() { http_.Release(); }

  private:
    mrv::test::LoopbackHttpServer http_;
};

// Answers every connection with a header promising 1000 bytes, sends 10 and closes: a dropped connection.
class DroppingServer {
  public:
    DroppingServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        // The port stays zero from the initialiser, so the system picks a free one; getsockname
        // below reads back which.
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        (void)::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(fd_, 8);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        // Started last, since Run uses the listening socket. A client that connects before the
        // thread reaches accept waits in the backlog.
        thread_ = std::thread([this] { Run(); });
    }
    ~DroppingServer() {
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        // The shutdown above makes a blocked accept fail, which ends Run. A thread still joinable
        // when destroyed would terminate the process.
        thread_.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/drop"; }

  private:
    void Run() {
        for (;;) {
            int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            std::string req;
            char buf[1024];
            // Reads up to the blank line that ends the request header. Closing a socket with
            // unread input can reset the connection, and the client might then lose the ten bytes
            // too.
            while (req.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = ::recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                req.append(buf, static_cast<size_t>(n));
            }
            // The header promises 1000 bytes and ten follow, so the close leaves the client 990
            // short.
            std::string resp = "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n0123456789";
            ::send(c, resp.data(), resp.size(), MSG_NOSIGNAL);
            ::close(c);
        }
    }
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
};

// Stands for frames: polls until the condition holds, with a generous bound.
template <class F>
bool PumpUntil(F cond, std::chrono::seconds bound = std::chrono::seconds(30)) {
    auto end = std::chrono::steady_clock::now() + bound;
    while (!cond()) {
        // Checked only after the condition has failed, so the condition is tested at least once
        // even with a bound of zero.
        if (std::chrono::steady_clock::now() > end) return false;
        // Requests make progress through this call, so the condition should be one that polling
        // can bring about.
        engine::BackgroundPoll::PollAll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Returns false when the bound runs out, so callers should check the result before they read the
// response.
inline bool PumpUntilDone(engine::WebRequest& r) {
    return PumpUntil([&] { return r.isDone(); });
}

}  // namespace webtest
