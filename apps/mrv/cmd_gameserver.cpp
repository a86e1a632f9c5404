/*
 * Runs the demo game server in the foreground: the callback starts it, blocks until a stop signal,
 * then stops it.
 */
#include <cstdio>
#include <memory>

#include "apps/mrv/commands.h"
#include "apps/mrv/support/stop_signal.h"
#include "net/demo_game_server.h"

namespace mrv::app {
void AddGameServerCommand(CLI::App& app) {
    auto* cmd = app.add_subcommand("gameserver",
                                   "run the demo game server (frame protocol, protobuf bodies) on 127.0.0.1");
    auto opts = std::make_shared<DemoServerOptions>();
    // Set before the option is registered, so that the help shows 7000 as the default.
    opts->port = 7000;
    cmd->add_option("--port", opts->port, "port to listen on (0 picks a free one)")->capture_default_str();
    cmd->add_option("--updates", opts->updates, "state updates sent to each client after its welcome")
        ->capture_default_str();
    cmd->add_option("--interval-ms", opts->intervalMs, "milliseconds between two state updates")
        ->capture_default_str()
        ->check(CLI::Range(1, 60000));
    cmd->callback([opts] {
        DemoServerOptions o = *opts;
        // Flushed line by line, so the log appears at once even when stdout is a pipe.
        o.log = [](const std::string& line) { std::printf("%s\n", line.c_str()), std::fflush(stdout); };
        DemoGameServer server(o);
        std::string error;
        if (!server.Start(&error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            throw CLI::RuntimeError(1);
        }
        // Asks the server for the port, because with --port 0 the number is known only after
        // Start.
        std::printf("game server at 127.0.0.1:%d (Ctrl-C stops)\n", server.Port());
        std::fflush(stdout);
        WaitForStopSignal();
        server.Stop();
    });
}

}  // namespace mrv::app
