/*
 * Runs the socket side of the debugger: a thread started by Listen accepts one client at a time,
 * cuts its bytes into message bodies and queues them under mutex_, and the consumer draws them
 * with Take and answers through Send. Connect and disconnect markers travel in the same queue, so
 * they arrive in order with the messages. The thread that accepts a client also closes it; Send
 * only shuts a failing connection down. Both polls wake at least every 200 ms to look at stop_,
 * which the destructor sets before it joins.
 */
#include "devtools/dap_server.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "devtools/dap_reader.h"

namespace devtools {

namespace {

// Messages queued and not yet taken: a client that floods is cut off past this.
constexpr size_t kMaxQueued = 1000;

std::string ErrorEvent(const std::string& why) {
    std::string text;
    for (char c : why) text += c == '"' || c == '\\' ? std::string("\\") + c : std::string(1, c);
    // This goes out from the socket thread, so it carries seq 0 and leaves the debugger's own
    // counter alone. In the raw literal \n stays a backslash and an n, which JSON reads as a line
    // break.
    return R"({"seq":0,"type":"event","event":"output","body":{"category":"stderr","output":"mrv debugger: )" +
           text + R"(; disconnecting\n"}})";
}

}  // namespace

DapServer::~DapServer() {
    // The join comes before the close because Loop still polls listen_ until it returns.
    stop_ = true;
    if (thread_.joinable()) thread_.join();  // the thread looks at stop_ at least five times a second
    if (listen_ >= 0) ::close(listen_);
}

void DapServer::CloseClient() {
    std::lock_guard lock(sendMutex_);  // no Send is writing to it
    // The exchange leaves -1 behind, so the further call at the end of Loop closes nothing twice.
    if (int c = client_.exchange(-1); c >= 0) ::close(c);
}

bool DapServer::Listen(const std::string& host, int port, std::string& error) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV | AI_PASSIVE;
    addrinfo* found = nullptr;
    std::string service = std::to_string(port);
    if (int rc = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found); rc != 0 || !found) {
        error = "cannot resolve " + host + ": " + ::gai_strerror(rc);
        return false;
    }
    int fd = ::socket(found->ai_family, found->ai_socktype | SOCK_CLOEXEC, found->ai_protocol);
    int one = 1;
    if (fd >= 0) ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    bool ok = fd >= 0 && ::bind(fd, found->ai_addr, found->ai_addrlen) == 0 && ::listen(fd, 1) == 0;
    ::freeaddrinfo(found);
    if (!ok) {
        error = "cannot listen on " + host + ":" + service + ": " + std::strerror(errno);
        if (fd >= 0) ::close(fd);
        return false;
    }
    sockaddr_storage bound{};
    socklen_t len = sizeof bound;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &len);
    port_ = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                                              : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
    // Set before the thread starts, since Loop reads it at once. Listen may succeed only once per
    // object: assigning over a std::thread that is still joinable ends the program.
    listen_ = fd;
    thread_ = std::thread([this] { Loop(); });
    return true;
}

void DapServer::Loop() {
    while (!stop_) {
        pollfd p{listen_, POLLIN, 0};
        if (::poll(&p, 1, 200) <= 0) continue;
        int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        // A client that stops reading must not hold the game up for long.
        timeval limit{2, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        // Published before kConnected is queued, so whoever hears of the client can already Send
        // to it.
        client_ = fd;
        Push({Incoming::kConnected, {}});
        ServeClient(fd);
        CloseClient();
        Push({Incoming::kDisconnected, {}});
    }
    CloseClient();
}

void DapServer::ServeClient(int fd) {
    DapReader reader;
    char buf[16384];
    while (!stop_) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 200) <= 0) continue;
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return;
        reader.Feed(std::string_view(buf, static_cast<size_t>(n)));
        std::string body, error;
        for (;;) {
            DapReader::Result r = reader.Next(body, error);
            if (r == DapReader::Result::kNeedMore) break;
            if (r == DapReader::Result::kBad) {
                Send(ErrorEvent(error));
                return;
            }
            {
                std::lock_guard lock(mutex_);
                if (queue_.size() >= kMaxQueued) {
                    error = "more than " + std::to_string(kMaxQueued) + " messages unanswered";
                } else {
                    queue_.push_back({Incoming::kMessage, std::move(body)});
                    error.clear();
                }
            }
            cv_.notify_one();
            if (!error.empty()) {
                // mutex_ is free again here: a slow client can block this Send for seconds, and
                // Take must not wait on that.
                Send(ErrorEvent(error));
                return;
            }
        }
    }
}

// The markers queued here skip the kMaxQueued test, so kDisconnected gets through even when a
// client has filled the queue.
void DapServer::Push(Incoming in) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(in));
    }
    cv_.notify_one();
}

bool DapServer::Take(Incoming& out, int timeoutMs) {
    std::unique_lock lock(mutex_);
    if (queue_.empty() && timeoutMs > 0)
        cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return !queue_.empty(); });
    if (queue_.empty()) return false;
    out = std::move(queue_.front());
    queue_.pop_front();
    return true;
}

void DapServer::Send(const std::string& json) {
    // Held for the whole frame, so an error event from the socket thread cannot land inside an
    // answer from the main thread.
    std::lock_guard lock(sendMutex_);
    int fd = client_.load();
    if (fd < 0) return;
    std::string frame = DapFrame(json);
    size_t sent = 0;
    while (sent < frame.size()) {
        ssize_t n = ::send(fd, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            ::shutdown(fd, SHUT_RDWR);  // the reading side sees the end and lets the client go
            return;
        }
        sent += static_cast<size_t>(n);
    }
}

}  // namespace devtools
