#pragma once
// A POSIX TCP stream socket shared by the connect worker and the receive and send threads. Close() shuts the
// connection down and wakes every blocked call; the descriptor itself is released only when the last user
// drops the socket, so a closed descriptor number is never reused under a running thread.
#include <sys/socket.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace mrv {

class TcpSocket {
  public:
    explicit TcpSocket(int family);  // throws std::runtime_error when no socket can be made
    ~TcpSocket();
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;

    // Tries the addresses in order until one connects. Returns "" on success, else the last error's text.
    // Throws Networks::ObjectDisposedException when the socket is closed meanwhile.
    std::string ConnectAny(const std::vector<sockaddr_storage>& addrs);

    // Blocking receive: bytes read (0 when the peer closed). Throws ObjectDisposedException after Close,
    // std::runtime_error on other errors.
    int Receive(uint8_t* buf, size_t len);
    // Sends all bytes; throws as Receive.
    void SendAll(const uint8_t* data, size_t len);

    void Close();
    bool IsClosed() const { return mClosed.load(); }
    // True once connected and until closed.
    bool Connected() const { return mConnected.load() && !mClosed.load(); }
    int Family() const { return mFamily; }

  private:
    int mFd = -1;
    int mWakeFd = -1;  // eventfd: wakes a connect in progress when the socket is closed
    int mFamily;
    std::atomic<bool> mClosed{false};
    std::atomic<bool> mConnected{false};
};

// Resolves host:port to the addresses of one family (AF_INET / AF_INET6). Throws std::runtime_error.
std::vector<sockaddr_storage> ResolveAddresses(const std::string& host, int port, int family);

}  // namespace mrv
