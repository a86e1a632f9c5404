#include <csignal>
#include <cstdio>
#include <thread>

#include "apps/mrv/commands.h"
#include "update/content_server.h"

namespace mrv::app {
namespace {
volatile std::sig_atomic_t g_stop = 0;
}

void AddServeCommand(CLI::App& app) {
    auto* cmd = app.add_subcommand("serve", "serve an update-server folder (as built by `mrv pack`) on 127.0.0.1");
    auto dir = std::make_shared<std::string>();
    auto port = std::make_shared<int>(8080);
    cmd->add_option("DIR", *dir, "the update-server folder")->required()->check(CLI::ExistingDirectory);
    cmd->add_option("--port", *port, "port to listen on (0 picks a free one)")->capture_default_str();
    cmd->callback([dir, port] {
        ContentServer server;
        server.SetRequestLog([](const std::string& line) { std::printf("%s\n", line.c_str()), std::fflush(stdout); });
        if (!server.Start(*dir, *port)) {
            std::fprintf(stderr, "cannot serve %s on 127.0.0.1:%d\n", dir->c_str(), *port);
            throw CLI::RuntimeError(1);
        }
        std::printf("serving %s at %s (Ctrl-C stops)\n", dir->c_str(), server.baseUrl().c_str());
        std::fflush(stdout);
        std::signal(SIGINT, [](int) { g_stop = 1; });
        std::signal(SIGTERM, [](int) { g_stop = 1; });
        while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        server.Stop();
    });
}

}  // namespace mrv::app
