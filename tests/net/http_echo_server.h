#pragma once
// The loopback HTTP server of the SimpleHttp tests (C++ and Lua). "/echo" (GET, POST) answers
// method|X-Token|Content-Type|body; "/echo-bytes" (POST) answers X-Token|body followed by the bytes 0 and 1,
// for binary-safe reads; "/missing" is a 404; "/stall" (GET, POST) holds its answer until the server stops,
// so a time-out always comes first.
#include <string>

#include "support/loopback_http_server.h"

namespace mrv::test {

class HttpEchoServer {
  public:
    HttpEchoServer() {
        auto echo = [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.method + "|" + req.get_header_value("X-Token") + "|" +
                                req.get_header_value("Content-Type") + "|" + req.body,
                            "text/plain");
        };
        http_.server.Get("/echo", echo);
        http_.server.Post("/echo", echo);
        http_.server.Post("/echo-bytes", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("X-Token") + "|" + req.body + std::string("\0\1", 2),
                            "application/octet-stream");
        });
        http_.server.Get("/missing",
                         [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        auto stall = [this](const httplib::Request&, httplib::Response& res) {
            http_.WaitReleased();
            res.set_content("late", "text/plain");
        };
        http_.server.Get("/stall", stall);
        http_.server.Post("/stall", stall);
        http_.Start();
    }

    std::string Url(const std::string& path) const { return http_.Url(path); }

  private:
    LoopbackHttpServer http_;
};

}  // namespace mrv::test
