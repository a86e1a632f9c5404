/*
 * Runs a TCP connection with blocking calls that another thread can end. Close sets a flag, then
 * shuts the connection down to end recv and send, and signals an eventfd to end the poll inside
 * ConnectAny. The calls test that flag before they block and again when they fail, which tells a
 * local close from a network error. ResolveAddresses supplies the list that ConnectAny walks, so
 * both it and the constructor need the same address family.
 */
#include "net/tcp_socket.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "net/net_types.h"

namespace mrv {

namespace {
[[noreturn]] void ThrowDisposed() {
    throw Networks::ObjectDisposedException("System.Net.Sockets.Socket",
                                            "Cannot access a disposed object. Object name: 'Socket'.");
}
}  // namespace

TcpSocket::TcpSocket(int family) : mFamily(family) {
    mFd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (mFd < 0) throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
    mWakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // The destructor does not run when a constructor throws, so the first descriptor has to be
    // closed here.
    if (mWakeFd < 0) {
        ::close(mFd);
        throw std::runtime_error(std::string("eventfd: ") + std::strerror(errno));
    }
    int one = 1;
    ::setsockopt(mFd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

TcpSocket::~TcpSocket() {
    if (mFd >= 0) ::close(mFd);
    if (mWakeFd >= 0) ::close(mWakeFd);
}

std::string TcpSocket::ConnectAny(const std::vector<sockaddr_storage>& addrs) {
    // An empty list returns this text, because an empty string would mean success.
    std::string lastError = "no address to connect to";
    // Non-blocking mode makes connect return at once with EINPROGRESS, so the wait happens in
    // poll, where mWakeFd can end it.
    int flags = ::fcntl(mFd, F_GETFL);
    ::fcntl(mFd, F_SETFL, flags | O_NONBLOCK);
    for (const auto& a : addrs) {
        if (mClosed) ThrowDisposed();
        socklen_t len = a.ss_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
        int rc = ::connect(mFd, reinterpret_cast<const sockaddr*>(&a), len);
        int err = rc == 0 ? 0 : errno;
        if (rc != 0 && err == EINPROGRESS) {
            pollfd fds[2] = {{mFd, POLLOUT, 0}, {mWakeFd, POLLIN, 0}};
            int pr;
            do {
                pr = ::poll(fds, 2, -1);
            } while (pr < 0 && errno == EINTR);
            if (mClosed) ThrowDisposed();
            socklen_t elen = sizeof err;
            // Writability only says that the attempt has ended; SO_ERROR holds its result, and 0
            // leads into the success branch below.
            if (::getsockopt(mFd, SOL_SOCKET, SO_ERROR, &err, &elen) != 0) err = errno;
        }
        if (err == 0) {
            ::fcntl(mFd, F_SETFL, flags & ~O_NONBLOCK);
            // Blocking mode is back before this is set, as Receive and SendAll rely on recv and
            // send waiting.
            mConnected = true;
            return {};
        }
        lastError = std::strerror(err);
        // Linux lets a TCP socket try connect again after a failed attempt.
    }
    ::fcntl(mFd, F_SETFL, flags & ~O_NONBLOCK);
    return lastError;
}

int TcpSocket::Receive(uint8_t* buf, size_t len) {
    for (;;) {
        if (mClosed) ThrowDisposed();
        ssize_t n = ::recv(mFd, buf, len, 0);
        if (n >= 0) {
            // A local shutdown also makes recv return 0, so the flag decides whether the peer
            // ended the stream.
            if (n == 0 && mClosed) ThrowDisposed();
            return static_cast<int>(n);
        }
        if (errno == EINTR) continue;
        int err = errno;
        if (mClosed) ThrowDisposed();
        throw std::runtime_error(std::strerror(err));
    }
}

// The kernel may take fewer bytes than offered: if 4 of 10 go out, the next send starts at data +
// 4 with 6 left. After an exception, part of the data may already have been sent.
void TcpSocket::SendAll(const uint8_t* data, size_t len) {
    size_t sent = 0;
    while (sent < len) {
        if (mClosed) ThrowDisposed();
        // MSG_NOSIGNAL turns a write to a broken connection into an EPIPE error instead of a
        // SIGPIPE that would end the process.
        ssize_t n = ::send(mFd, data + sent, len - sent, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            if (mClosed) ThrowDisposed();
            throw std::runtime_error(std::strerror(err));
        }
        sent += static_cast<size_t>(n);
    }
}

void TcpSocket::Close() {
    // The flag is set before the shutdown, so a thread woken by it finds mClosed true; a second
    // Close returns here.
    if (mClosed.exchange(true)) return;
    ::shutdown(mFd, SHUT_RDWR);
    uint64_t one = 1;
    // Nothing reads the counter back, so the eventfd stays readable and also ends a poll that
    // starts after this write.
    [[maybe_unused]] ssize_t w = ::write(mWakeFd, &one, sizeof one);
}

std::vector<sockaddr_storage> ResolveAddresses(const std::string& host, int port, int family) {
    if (port < 0 || port > 65535)
        throw std::out_of_range(
            "Specified argument was out of the range of valid values. (Parameter 'port')");
    addrinfo hints{};
    hints.ai_family = family;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* res = nullptr;
    std::string service = std::to_string(port);
    int rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &res);
    if (rc != 0 || !res) {
        if (res) freeaddrinfo(res);
        throw std::runtime_error("No such host is known: " + host + " (" + gai_strerror(rc) + ")");
    }
    std::vector<sockaddr_storage> out;
    // The resolver's order is kept, and each address is copied out before freeaddrinfo releases
    // the list.
    for (addrinfo* p = res; p; p = p->ai_next) {
        sockaddr_storage ss{};
        std::memcpy(&ss, p->ai_addr, p->ai_addrlen);
        out.push_back(ss);
    }
    freeaddrinfo(res);
    return out;
}

}  // namespace mrv
