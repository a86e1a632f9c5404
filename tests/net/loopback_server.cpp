/*
 * Runs a scripted TCP server on the loopback interface and records what a network client under
 * test reports. A background thread accepts connections and gives each its own thread, which runs
 * the session set with OnAccept on a blocking Peer. The test thread meanwhile drives the client
 * through PumpUntil, and the handlers set by Recorder::Attach add messages and events to one list,
 * stamped with the current update number. Set the session before the client connects, because a
 * connection accepted without one is closed at once.
 */
#include "loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "net/frame_cutter.h"

namespace nettest {

// Loops because send may take only part of the data. A call interrupted by a signal is repeated,
// and MSG_NOSIGNAL makes a closed connection show up as false instead of ending the process with
// SIGPIPE. On false, some of the bytes may already have been sent.
bool Peer::Write(const uint8_t* data, size_t len) {
    size_t sent = 0;
    while (sent < len) {
        ssize_t n = ::send(mFd, data + sent, len - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

// The cuts are ascending offsets into bytes, and one that does not move forward or lies past the
// end is skipped. With 10 bytes and cuts 3, 3, 7, 12 the writes cover 0 to 3, 3 to 7 and 7 to 10.
bool Peer::WriteSplit(const std::vector<uint8_t>& bytes, const std::vector<size_t>& cuts) {
    size_t at = 0;
    for (size_t c : cuts) {
        if (c <= at || c > bytes.size()) continue;
        if (!Write(bytes.data() + at, c - at)) return false;
        at = c;
    }
    return Write(bytes.data() + at, bytes.size() - at);
}

// Blocks until n bytes have arrived. On an error or an early close it returns false, with out
// already resized to n and only its first part filled.
bool Peer::ReadExact(size_t n, std::vector<uint8_t>& out) {
    out.resize(n);
    size_t got = 0;
    while (got < n) {
        ssize_t r = ::recv(mFd, out.data() + got, n - got, 0);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        got += static_cast<size_t>(r);
    }
    return true;
}

bool Peer::ReadFrame(std::vector<uint8_t>& frame) {
    std::vector<uint8_t> header, body;
    if (!ReadExact(6, header)) return false;
    // Bytes 2 and 3 hold the body length, high byte first, without the 6 header bytes. For
    // example, 0x01 0x2C gives 300, so the complete frame has 306 bytes.
    size_t len = (size_t(header[2]) << 8) | header[3];
    if (!ReadExact(len, body)) return false;
    frame = header;
    frame.insert(frame.end(), body.begin(), body.end());
    return true;
}

// Discards whatever still arrives until the client closes. A reset counts as a close too, and any
// other error gives false. There is no time limit, so the session stays here for as long as the
// connection is open.
bool Peer::WaitForClose() {
    uint8_t buf[4096];
    for (;;) {
        ssize_t r = ::recv(mFd, buf, sizeof buf, 0);
        if (r < 0 && errno == EINTR) continue;
        if (r == 0) return true;
        if (r < 0) return errno == ECONNRESET;
    }
}

void Peer::Close() {
    if (mFd >= 0) ::close(mFd);
    // Clearing the descriptor makes a second call harmless. That matters because Loop closes the
    // peer after the session, which may have closed it already.
    mFd = -1;
}

LoopbackServer::LoopbackServer(bool ipv6) {
    mFd = ::socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    ::setsockopt(mFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // The zeroed address leaves the port at 0, so the system picks a free one. It is read back
    // with getsockname before the thread starts.
    sockaddr_storage ss{};
    socklen_t len;
    if (ipv6) {
        auto* a = reinterpret_cast<sockaddr_in6*>(&ss);
        a->sin6_family = AF_INET6;
        a->sin6_addr = in6addr_loopback;
        len = sizeof *a;
    } else {
        auto* a = reinterpret_cast<sockaddr_in*>(&ss);
        a->sin_family = AF_INET;
        a->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        len = sizeof *a;
    }
    if (::bind(mFd, reinterpret_cast<sockaddr*>(&ss), len) != 0 || ::listen(mFd, 8) != 0)
        throw std::runtime_error(std::string("loopback listen: ") + std::strerror(errno));
    ::getsockname(mFd, reinterpret_cast<sockaddr*>(&ss), &len);
    mPort = ipv6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&ss)->sin6_port)
                 : ntohs(reinterpret_cast<sockaddr_in*>(&ss)->sin_port);
    mThread = std::thread(&LoopbackServer::Loop, this);
}

LoopbackServer::~LoopbackServer() {
    // The order matters: the flag and the shutdown end Loop, and only once its thread is joined
    // can no new session be added. The sessions are then waited for, so each must be able to
    // finish by itself, and the listening descriptor is closed last because Loop uses it.
    mStop = true;
    ::shutdown(mFd, SHUT_RDWR);
    mThread.join();
    JoinSessions();
    ::close(mFd);
}

void LoopbackServer::OnAccept(std::function<void(Peer&, int)> session) {
    std::lock_guard lock(mLock);
    mSession = std::move(session);
}

void LoopbackServer::JoinSessions() {
    std::vector<std::thread> sessions;
    {
        // Only the swap happens under the lock. Joining while holding it would block Loop when it
        // adds a session, and would deadlock with a session that calls OnAccept.
        std::lock_guard lock(mLock);
        sessions.swap(mSessions);
    }
    for (auto& t : sessions) t.join();
}

void LoopbackServer::Loop() {
    while (!mStop) {
        pollfd p{mFd, POLLIN, 0};
        // The 100 ms limit makes the loop look at mStop regularly even when nobody connects.
        if (::poll(&p, 1, 100) <= 0) continue;
        int fd = ::accept4(mFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        // Without this, small writes could be held back and merged, which would undo the pieces
        // made by WriteSplit.
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        int index = mAccepted.fetch_add(1);
        std::lock_guard lock(mLock);
        // The session is copied under the lock, so a later OnAccept affects only connections
        // accepted after it, not those already running.
        auto session = mSession;
        mSessions.emplace_back([fd, index, session] {
            Peer peer(fd);
            if (session) session(peer, index);
            peer.Close();
        });
    }
}

std::vector<uint8_t> Frame(uint16_t id, const std::string& body, bool compress) {
    return mrv::BuildFrame(id, body, compress);
}

std::vector<uint8_t> Concat(const std::vector<std::vector<uint8_t>>& parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

void Recorder::Attach(Networks::QdNetworkBase& net) {
    // The handlers capture this recorder, so it must outlive their use by net. A null bytes
    // pointer gets its own flag, which keeps it distinct from an empty body.
    net.ReceivePkgHandle = [this](const Networks::ByteView* bytes, int32_t id, int32_t len) {
        items.push_back({false, id, len, bytes == nullptr,
                         bytes ? std::string(bytes->begin(), bytes->end()) : std::string(), "", updates});
    };
    net.OnConnect = [this](Networks::QdNetworkBase*, int32_t result, const std::string& msg) {
        // Events reuse the message fields: the result goes where the id would be and the text
        // where the body would be.
        items.push_back({true, result, 0, true, msg, "OnConnect", updates});
    };
    net.OnClosed = [this](Networks::QdNetworkBase*, int32_t result, const std::string& msg) {
        items.push_back({true, result, 0, true, msg, "OnClosed", updates});
    };
}

size_t Recorder::Messages() const {
    size_t n = 0;
    for (const auto& i : items) n += !i.isEvent;
    return n;
}

size_t Recorder::Events() const {
    return items.size() - Messages();
}

// Returns null if that handler has not been called. The pointer refers into items, not to a copy,
// so read it before further callbacks append to the list.
const Recorder::Item* Recorder::FirstEvent(const std::string& handler) const {
    for (const auto& i : items)
        if (i.isEvent && i.handler == handler) return &i;
    return nullptr;
}

bool PumpUntil(Networks::QdNetworkBase& net, Recorder& rec, const std::function<bool()>& done,
               std::chrono::milliseconds bound) {
    auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
        // The counter goes up before the update, so items recorded during a pass carry that pass's
        // number. As done is checked before the deadline, even a bound of zero gives one full
        // update.
        ++rec.updates;
        net.UpdateNetwork();
        if (done()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Binds to port 0 to let the system choose, notes the number and closes the socket without
// listening. Nothing reserves the port afterwards, so use it soon.
int UnusedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    (void)::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

}  // namespace nettest
