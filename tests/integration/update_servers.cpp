/*
 * Starts either of two HTTP servers over a content root and reports the requests each has
 * answered. StartServer hands back a server that is already running, and callers use it through
 * UpdateServer whichever kind it is. Both kinds give a request as its request line followed by the
 * status, so CountRequests and AwaitRequests can search by substring without knowing the server.
 * The embedded server's lines are collected in memory under a mutex, while nginx's are read again
 * from its access log on each call. Destroying the object stops its server.
 */
#include "integration/update_servers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/loopback_ports.h"

// POSIX leaves this declaration to the program. It is passed to posix_spawn so that nginx inherits
// the test's environment.
extern char** environ;

namespace mrv::test {

int UpdateServer::CountRequests(const std::string& pathPart) const {
    int n = 0;
    for (const auto& r : Requests())
        if (r.find(pathPart) != std::string::npos) ++n;
    return n;
}

// Returns as soon as the count reaches `expected`. On a timeout it returns the smaller count
// instead of failing, so the caller has to compare the result itself.
int UpdateServer::AwaitRequests(const std::string& pathPart, int expected) const {
    // A steady clock keeps the wait the same length when the system time is changed.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int n = CountRequests(pathPart);
    while (n < expected && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        n = CountRequests(pathPart);
    }
    return n;
}

const char* KindName(ServerKind k) {
    return k == ServerKind::Embedded ? "embedded" : "nginx";
}

namespace {

class EmbeddedServer : public UpdateServer {
  public:
    // Stopped before the log it writes to goes away (a released stall still logs its line).
    ~EmbeddedServer() override { server_.Stop(); }
    bool Start(const std::string& root) {
        // Set before the server starts, so the first request is already recorded.
        server_.SetRequestLog([this](const std::string& line) {
            std::lock_guard lock(mutex_);
            lines_.push_back(line);
        });
        return server_.Start(root);
    }
    std::string baseUrl() const override { return server_.baseUrl(); }
    std::vector<std::string> Requests() const override {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    ContentServer* embedded() override { return &server_; }

  private:
    // Members are destroyed in reverse order of declaration, so `lines_` and `mutex_` go before
    // this one. That is why the destructor has to stop the server explicitly.
    ContentServer server_;
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

using mrv::loopback::Accepts;
using mrv::loopback::FreePort;

class NginxServer : public UpdateServer {
  public:
    // With `master_process off` nginx is a single process, so one signal ends it. The waitpid
    // reaps it and holds the destructor until it has exited. When no start succeeded `pid_` is
    // still -1 and nothing is signalled.
    ~NginxServer() override {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int st = 0;
            waitpid(pid_, &st, 0);
        }
    }
    // Another process can take the port between FreePort() and nginx's own bind, so each of up to
    // five attempts picks a port and rewrites the configuration. `pid_` is set only once the port
    // accepts, which makes it both the loop's end condition and the result.
    bool Start(const std::string& root, const std::string& work, std::string* why) {
        namespace fs = std::filesystem;
        prefix_ = work + "/nginx";
        fs::create_directories(prefix_ + "/logs");
        for (int attempt = 0; attempt < 5 && pid_ <= 0; ++attempt) {
            port_ = FreePort();
            // `daemon off` keeps nginx as the direct child, so the spawned pid stays the one to
            // signal and wait for. Logs, pid file and temp folders all lie under the prefix, away
            // from the system's own nginx paths. The stream is a temporary, closed at the end of
            // this statement, so the file is complete before nginx reads it.
            std::ofstream(prefix_ + "/nginx.conf")
                << "daemon off;\nmaster_process off;\nworker_processes 1;\nerror_log " << prefix_
                << "/logs/error.log;\npid " << prefix_ << "/nginx.pid;\nevents { worker_connections 256; }\n"
                << "http {\n  access_log " << prefix_ << "/logs/access.log;\n"
                << "  client_body_temp_path " << prefix_ << "/tmp_body;\n  proxy_temp_path " << prefix_
                << "/tmp_proxy;\n  fastcgi_temp_path " << prefix_ << "/tmp_fcgi;\n  uwsgi_temp_path "
                << prefix_ << "/tmp_uwsgi;\n  scgi_temp_path " << prefix_ << "/tmp_scgi;\n"
                << "  server {\n    listen 127.0.0.1:" << port_ << ";\n    root " << root << ";\n    include "
                << MRV_SOURCE_DIR << "/deploy/nginx/mrv-updates.locations;\n  }\n}\n";
            std::string bin = NginxBinary(), conf = prefix_ + "/nginx.conf";
            std::vector<char*> argv = {bin.data(),     const_cast<char*>("-c"),
                                       conf.data(),    const_cast<char*>("-p"),
                                       prefix_.data(), nullptr};
            pid_t pid = 0;
            if (posix_spawn(&pid, bin.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
                *why = "cannot start nginx";
                return false;
            }
            // Readiness: the port accepts, or the child ended (port taken: try another).
            for (int i = 0; i < 500; ++i) {
                if (Accepts(port_)) {
                    pid_ = pid;
                    break;
                }
                int st = 0;
                // Returns the pid, and reaps the child, if nginx has exited; returns 0 while it
                // still runs. With 500 rounds of 10 ms an attempt waits about 5 s.
                if (waitpid(pid, &st, WNOHANG) == pid) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            // Catches a child that is still running but never accepted. If the loop above already
            // reaped it, waitpid returns -1 here, so a pid that is no longer ours is not killed.
            if (pid_ <= 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
        }
        if (pid_ <= 0) *why = "nginx did not start; see " + prefix_ + "/logs/error.log";
        return pid_ > 0;
    }
    std::string baseUrl() const override { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    std::vector<std::string> Requests() const override {
        std::vector<std::string> out;
        std::ifstream in(prefix_ + "/logs/access.log");
        std::string line;
        while (std::getline(in, line)) {
            // The first quoted field of nginx's default log format is the request line: `... "GET
            // /v1.0.1/x HTTP/1.1" 206 ...`. `q` and `e` are its quotes, and a line without both is
            // skipped.
            auto q = line.find('"');
            auto e = q == std::string::npos ? q : line.find('"', q + 1);
            if (e == std::string::npos) continue;
            // The request line and the status after it, as the embedded server's log has them.
            std::string status = line.substr(e + 1, line.find(' ', e + 2) - e - 1);
            // `status` still has its leading space, so the parts join as "GET /v1.0.1/x HTTP/1.1
            // 206".
            out.push_back(line.substr(q + 1, e - q - 1) + status);
        }
        return out;
    }

  private:
    std::string prefix_;
    int port_ = 0;
    pid_t pid_ = -1;
};

}  // namespace

// The first path that exists and is executable wins; PATH is not searched.
std::string NginxBinary() {
    for (const char* p :
         {"/usr/sbin/nginx", "/usr/bin/nginx", "/usr/local/sbin/nginx", "/usr/local/bin/nginx"})
        if (access(p, X_OK) == 0) return p;
    return {};
}

// `why` is written only on failure, and `workDir` is used only for nginx.
std::unique_ptr<UpdateServer> StartServer(ServerKind kind, const std::string& root,
                                          const std::string& workDir, std::string* why) {
    if (kind == ServerKind::Embedded) {
        auto s = std::make_unique<EmbeddedServer>();
        if (!s->Start(root)) {
            *why = "embedded server did not start";
            return nullptr;
        }
        return s;
    }
    auto s = std::make_unique<NginxServer>();
    if (!s->Start(root, workDir, why)) return nullptr;
    return s;
}

}  // namespace mrv::test
