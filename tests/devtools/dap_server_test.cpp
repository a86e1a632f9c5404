// The debugger's socket over real TCP on loopback: messages cut anywhere reach the main thread whole and
// in order, answers reach the client, garbage is answered and the client dropped (the next one may
// connect), and the server closes with a client still connected.
#include "devtools/dap_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "devtools/dap_reader.h"

namespace {

int Connect(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    timeval limit{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    return fd;
}

// Waits for the next thing of the given kind (skipping none).
devtools::DapServer::Incoming Next(devtools::DapServer& s) {
    devtools::DapServer::Incoming in{devtools::DapServer::Incoming::kDisconnected, "(nothing came)"};
    for (int i = 0; i < 100 && !s.Take(in, 100); ++i) {
    }
    return in;
}

// Reads until the server closes the connection.
std::string ReadAll(int fd) {
    std::string got;
    char buf[4096];
    for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;) got.append(buf, static_cast<size_t>(n));
    return got;
}

TEST(DapServer, MessagesAnswersGarbageAndTheNextClient) {
    devtools::DapServer server;
    std::string error;
    ASSERT_TRUE(server.Listen("127.0.0.1", 0, error)) << error;
    ASSERT_GT(server.port(), 0);

    int fd = Connect(server.port());
    ASSERT_GE(fd, 0);
    EXPECT_EQ(Next(server).kind, devtools::DapServer::Incoming::kConnected);
    std::string two = devtools::DapFrame(R"({"seq":1})") + devtools::DapFrame(R"({"seq":2})");
    ASSERT_EQ(::send(fd, two.data(), 5, 0), 5);  // cut inside the first header
    ::usleep(20000);
    ASSERT_EQ(::send(fd, two.data() + 5, two.size() - 5, 0), static_cast<ssize_t>(two.size() - 5));
    EXPECT_EQ(Next(server).body, R"({"seq":1})");
    EXPECT_EQ(Next(server).body, R"({"seq":2})");
    server.Send(R"({"answer":true})");
    char buf[256];
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    ASSERT_GT(n, 0);
    EXPECT_EQ(std::string(buf, static_cast<size_t>(n)), devtools::DapFrame(R"({"answer":true})"));

    const char garbage[] = "Content-Length: 99999999999\r\n\r\n";
    ASSERT_GT(::send(fd, garbage, sizeof garbage - 1, 0), 0);
    EXPECT_NE(ReadAll(fd).find("no length; disconnecting"), std::string::npos);
    ::close(fd);
    EXPECT_EQ(Next(server).kind, devtools::DapServer::Incoming::kDisconnected);

    int again = Connect(server.port());
    ASSERT_GE(again, 0);
    EXPECT_EQ(Next(server).kind, devtools::DapServer::Incoming::kConnected);
    ::close(again);
    EXPECT_EQ(Next(server).kind, devtools::DapServer::Incoming::kDisconnected);

    int left = Connect(server.port());  // still connected when the server goes
    ASSERT_GE(left, 0);
    EXPECT_EQ(Next(server).kind, devtools::DapServer::Incoming::kConnected);
    ::close(left);
}

TEST(DapServer, ABusyAddressIsAnError) {
    devtools::DapServer first, second;
    std::string error;
    ASSERT_TRUE(first.Listen("127.0.0.1", 0, error)) << error;
    EXPECT_FALSE(second.Listen("127.0.0.1", first.port(), error));
    EXPECT_NE(error.find("cannot listen on 127.0.0.1:"), std::string::npos) << error;
    EXPECT_FALSE(second.Listen("no.such.host.invalid", 0, error));
}

}  // namespace
