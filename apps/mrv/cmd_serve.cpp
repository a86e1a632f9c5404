#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>

#include "apps/mrv/commands.h"
#include "apps/mrv/support/stop_signal.h"
#include "update/content_server.h"

namespace mrv::app {
namespace {
bool PortIsFree(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return true;  // cannot tell: let the server try
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);  // a socket in TIME_WAIT is no listener
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool free = bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(fd);
    return free;
}
}  // namespace

void AddServeCommand(CLI::App& app) {
    auto* cmd =
        app.add_subcommand("serve", "serve an update-server folder (as built by `mrv pack`) on 127.0.0.1");
    auto dir = std::make_shared<std::string>();
    auto port = std::make_shared<int>(8080);
    cmd->add_option("DIR", *dir, "the update-server folder")->required()->check(CLI::ExistingDirectory);
    cmd->add_option("--port", *port, "port to listen on (0 picks a free one)")
        ->capture_default_str()
        ->check(CLI::Range(0, 65535));
    cmd->callback([dir, port] {
        // The server's socket may share its port with another listener; a port already in use is refused
        // here, or the two servers would split the requests between them.
        if (*port != 0 && !PortIsFree(*port)) {
            std::fprintf(stderr, "mrv serve: port %d on 127.0.0.1 is already in use\n", *port);
            throw CLI::RuntimeError(kExitFailed);
        }
        ContentServer server;
        server.SetRequestLog(
            [](const std::string& line) { std::printf("%s\n", line.c_str()), std::fflush(stdout); });
        if (!server.Start(*dir, *port)) {
            std::fprintf(stderr, "cannot serve %s on 127.0.0.1:%d\n", dir->c_str(), *port);
            throw CLI::RuntimeError(kExitFailed);
        }
        std::printf("serving %s at %s (Ctrl-C stops)\n", dir->c_str(), server.baseUrl().c_str());
        std::fflush(stdout);
        WaitForStopSignal();
        server.Stop();
    });
}

}  // namespace mrv::app
