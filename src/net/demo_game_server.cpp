/*
 * Runs a loopback TCP server with one accepting thread and one thread per client. AcceptLoop
 * registers each socket and starts Serve, which reads frames, answers login and logout, and sends
 * timed updates from a single loop, so one thread does all the writing to a socket. mLock guards
 * the lists of sockets and threads, while mLogLock only serialises the log callback. Stop must end
 * accepting before it collects the sessions, and joins them without holding mLock.
 */
#include "net/demo_game_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "demo_game.pb.h"
#include "net/frame_cutter.h"
#include "net/stream_buffer_pool.h"

namespace mrv {

namespace {

// send may take only part of the data, so the loop continues from the first unsent byte.
// MSG_NOSIGNAL makes a closed peer show up as a failed call instead of a SIGPIPE that could end
// the process.
bool SendAll(int fd, const std::vector<uint8_t>& data) {
    size_t sent = 0;
    while (sent < data.size()) {
        ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

bool SendProto(int fd, demo::MsgId id, const google::protobuf::MessageLite& msg, bool compress) {
    return SendAll(fd, BuildFrame(static_cast<uint16_t>(id), msg.SerializeAsString(), compress));
}

// Reads what is there (waiting up to `timeoutMs`) and cuts frames. False when the peer closed or broke.
bool ReadFrames(int fd, std::vector<uint8_t>& buf, int32_t& held, int timeoutMs,
                std::vector<Networks::Message>& out) {
    pollfd p{fd, POLLIN, 0};
    int pr = ::poll(&p, 1, timeoutMs);
    // An interrupted wait or a timeout is not a failure: the stream is still open, just without
    // new frames.
    if (pr < 0) return errno == EINTR;
    if (pr == 0) return true;
    // Appends behind the incomplete frame kept from the last read. There must be free room, since
    // a zero-length recv returns 0 and would look like a closed peer.
    ssize_t n = ::recv(fd, buf.data() + held, buf.size() - static_cast<size_t>(held), 0);
    if (n < 0 && errno == EINTR) return true;
    if (n <= 0) return false;
    held += static_cast<int32_t>(n);
    CutFrames(buf.data(), held, kDefaultMaxInflatedBody, out);
    // A completely full buffer could not take more input. The largest frame is 6 + 65535 = 65541
    // bytes, so with Serve's 131072 bytes the incomplete rest always fits.
    return held < static_cast<int32_t>(buf.size());
}

// A message without a body, such as a heartbeat, gives an empty string.
std::string Body(const Networks::Message& m) {
    return m.bytes ? std::string(m.bytes->begin(), m.bytes->end()) : std::string();
}

}  // namespace

DemoGameServer::DemoGameServer(DemoServerOptions options) : mOptions(std::move(options)) {}

// The threads use this object's members, and destroying a joinable std::thread terminates the
// process, so they are joined first.
DemoGameServer::~DemoGameServer() {
    Stop();
}

void DemoGameServer::Log(const std::string& line) {
    if (!mOptions.log) return;
    std::lock_guard lock(mLogLock);
    mOptions.log(line);
}

bool DemoGameServer::Start(std::string* error) {
    mListenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    ::setsockopt(mListenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(mOptions.port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(mListenFd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(mListenFd, 16) != 0) {
        if (error)
            *error = std::string("cannot listen on port ") + std::to_string(mOptions.port) + ": " +
                     std::strerror(errno);
        ::close(mListenFd);
        // Tells Stop that there is no socket to shut down or close.
        mListenFd = -1;
        return false;
    }
    socklen_t len = sizeof a;
    ::getsockname(mListenFd, reinterpret_cast<sockaddr*>(&a), &len);
    // With port 0 the system picks the port, so the real number is read back from the socket.
    mPort = ntohs(a.sin_port);
    // Started last, because the loop uses the listening socket at once.
    mAcceptThread = std::thread(&DemoGameServer::AcceptLoop, this);
    return true;
}

void DemoGameServer::Stop() {
    // Only the first call does the work; later ones, including the destructor's, return
    // immediately. The flag is not set back, so one object serves one run.
    if (mStop.exchange(true)) return;
    if (mListenFd >= 0) ::shutdown(mListenFd, SHUT_RDWR);
    // Once this thread has ended, no session can be added behind the lists taken below.
    if (mAcceptThread.joinable()) mAcceptThread.join();
    std::vector<std::thread> sessions;
    {
        std::lock_guard lock(mLock);
        // Wakes sessions blocked in poll or send. Serve removes its descriptor under this lock
        // before closing it, so a number found here is still that session's socket.
        for (int fd : mSessionFds) ::shutdown(fd, SHUT_RDWR);
        sessions.swap(mSessions);
    }
    // Joined outside the lock, because each session takes mLock on its way out and would otherwise
    // deadlock with this thread.
    for (auto& t : sessions) t.join();
    if (mListenFd >= 0) ::close(mListenFd);
    mListenFd = -1;
}

void DemoGameServer::AcceptLoop() {
    while (!mStop) {
        pollfd p{mListenFd, POLLIN, 0};
        // The 200 ms limit makes the loop look at mStop again even when no client connects.
        if (::poll(&p, 1, 200) <= 0) continue;
        int fd = ::accept4(mListenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        // Sends small frames without waiting to merge them with later ones.
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        std::lock_guard lock(mLock);
        // Checked again under the lock, so a client accepted while stopping gets no session.
        if (mStop) {
            ::close(fd);
            break;
        }
        // Listed before its thread starts, so Serve always finds the entry it has to remove.
        // Finished threads stay in mSessions until Stop joins them.
        mSessionFds.push_back(fd);
        mSessions.emplace_back(&DemoGameServer::Serve, this, fd);
    }
}

void DemoGameServer::Serve(int fd) {
    std::vector<uint8_t> buf(1 << 17);
    int32_t held = 0;
    std::vector<Networks::Message> in;
    bool open = true;
    bool loggedIn = false;
    uint32_t playerId = 0;
    int sent = 0;
    auto nextUpdate = std::chrono::steady_clock::now();
    try {
        while (open && !mStop) {
            // With no update due, the loop still wakes once per interval to check mStop.
            int wait = mOptions.intervalMs;
            if (loggedIn && sent < mOptions.updates) {
                auto now = std::chrono::steady_clock::now();
                // Waits just until the next update: 20 ms ahead waits 20, and 5 ms late waits 0.
                // The lower bound matters because a negative timeout makes poll wait without
                // limit.
                wait = static_cast<int>(std::max<long long>(
                    0, std::chrono::duration_cast<std::chrono::milliseconds>(nextUpdate - now).count()));
            }
            open = ReadFrames(fd, buf, held, wait, in);
            for (auto& m : in) {
                // A second login request on the same connection matches neither branch and is
                // ignored.
                if (m.msgId == demo::MSG_LOGIN_REQUEST && !loggedIn) {
                    demo::LoginRequest req;
                    if (!req.ParseFromString(Body(m)) || req.account().empty()) {
                        demo::LoginRejected rej;
                        rej.set_reason("bad login request");
                        SendProto(fd, demo::MSG_LOGIN_REJECTED, rej, false);
                        open = false;
                        break;
                    }
                    loggedIn = true;
                    // Gives ids from 1000 to 9999. An account keeps its id within a run, but two
                    // accounts can share one.
                    playerId = 1000 + static_cast<uint32_t>(std::hash<std::string>()(req.account()) % 9000);
                    demo::Welcome w;
                    w.set_player_id(playerId);
                    w.set_display_name(req.account());
                    w.set_map_id(101);
                    w.mutable_spawn()->set_x(12.5f);
                    w.mutable_spawn()->set_y(3.0f);
                    std::string motd;
                    // Builds 40 * 54 = 2160 bytes of repeated text, which gives the compressed
                    // welcome frame something to shrink.
                    for (int i = 0; i < 40; ++i)
                        motd += "Welcome to the demo world. Mind the edges of the map. ";
                    w.set_motd(motd);
                    for (int i = 0; i < 8; ++i) w.add_known_maps("map_" + std::to_string(101 + i));
                    w.set_update_interval_ms(static_cast<uint32_t>(mOptions.intervalMs));
                    if (!SendProto(fd, demo::MSG_WELCOME, w, true)) open = false;
                    Log("login " + req.account() + " as player " + std::to_string(playerId));
                    // Makes the first update due at once, later in this same pass.
                    nextUpdate = std::chrono::steady_clock::now();
                } else if (m.msgId == demo::MSG_LOGOUT_REQUEST) {
                    demo::Goodbye g;
                    g.set_updates_sent(static_cast<uint32_t>(sent));
                    g.set_text("bye");
                    SendProto(fd, demo::MSG_GOODBYE, g, false);
                    Log("logout player " + std::to_string(playerId) + " after " + std::to_string(sent) +
                        " updates");
                    open = false;
                    break;
                }
            }
            // Runs before the exit check, so bodies go back to the pool also when the session is
            // ending.
            for (auto& m : in)
                if (m.bytes) CustomDataStruct::StreamBufferPool::RecycleBuffer(std::move(*m.bytes));
            in.clear();
            if (!open) break;
            if (loggedIn && sent < mOptions.updates && std::chrono::steady_clock::now() >= nextUpdate) {
                demo::StateUpdate u;
                u.set_tick(static_cast<uint32_t>(sent));
                for (uint32_t e = 0; e < 4; ++e) {
                    auto* ent = u.add_entities();
                    // The first entity is the player; the other three have ids 51 to 53.
                    ent->set_id(e == 0 ? playerId : 50 + e);
                    ent->mutable_position()->set_x(static_cast<float>(std::cos(sent * 0.1 + e) * 10));
                    ent->mutable_position()->set_y(static_cast<float>(e));
                    ent->set_state(static_cast<int32_t>(sent % 41));
                    ent->set_hp(100 - e);
                }
                if (!SendProto(fd, demo::MSG_STATE_UPDATE, u, false)) break;
                ++sent;
                // The test for > 0 comes first because it also guards the remainder against
                // division by zero.
                if (mOptions.heartbeatEvery > 0 && sent % mOptions.heartbeatEvery == 0 &&
                    !SendAll(fd, BuildFrame(static_cast<uint16_t>(kHeartbeatMsgId), nullptr, 0)))
                    break;
                // Counts from the planned time, not from now, so small delays do not add up; a
                // late session catches up with zero waits.
                nextUpdate += std::chrono::milliseconds(mOptions.intervalMs);
            }
        }
    } catch (const std::exception& e) {
        // CutFrames throws on a bad compressed body. An exception leaving a thread function would
        // end the whole process, so only this session ends.
        Log(std::string("session ended: ") + e.what());
    }
    // A clean close: no more writes, then let the client see the end of the stream.
    ::shutdown(fd, SHUT_WR);
    {
        std::lock_guard lock(mLock);
        // Must come before the close: afterwards the system may reuse the number, and Stop would
        // shut down an unrelated socket.
        mSessionFds.erase(std::remove(mSessionFds.begin(), mSessionFds.end(), fd), mSessionFds.end());
    }
    ::close(fd);
    // Counted last, when the socket is already closed.
    ++mFinished;
}

}  // namespace mrv
