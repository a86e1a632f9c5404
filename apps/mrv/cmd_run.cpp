#include <chrono>
#include <csignal>
#include <cstdio>

#include "apps/mrv/commands.h"
#include "apps/mrv/frame_output.h"
#include "host/host.h"
#include "engine/debug.h"

namespace mrv::app {
namespace {
volatile std::sig_atomic_t g_interrupted = 0;
}

void AddRunCommand(CLI::App& app) {
    auto* cmd = app.add_subcommand("run", "boot the host headless on a package folder and a data folder");
    struct Args {
        std::string package, data;
        int frames = -1;
        bool uncapped = false;
        double fps = 60;
        FrameOptions frames_out;
    };
    auto a = std::make_shared<Args>();
    cmd->add_option("--package", a->package, "the application package folder (read-only content)")
        ->required()
        ->check(CLI::ExistingDirectory);
    cmd->add_option("--data", a->data, "the writable data folder (made when missing)")->required();
    cmd->add_option("--frames", a->frames, "frames to run (default: until the scripts quit or Ctrl-C)");
    cmd->add_option("--fps", a->fps, "frame rate of the real-time loop")->capture_default_str();
    cmd->add_flag("--uncapped", a->uncapped, "run frames back to back instead of at the frame rate");
    AddFrameOptions(cmd, a->frames_out);
    cmd->callback([a] {
        engine::Debug::SetConsoleOutput(true);
        HostOptions options;
        options.packageDir = a->package;
        options.dataDir = a->data;
        Host host(options);
        std::signal(SIGINT, [](int) { g_interrupted = 1; });
        uint64_t stopHook = host.world().AddFrameHook(engine::FramePhase::EndOfFrame, [&host] {
            if (g_interrupted) host.world().Quit();
        });
        auto t0 = std::chrono::steady_clock::now();
        std::printf("mrv run: package %s, data %s, %s\n", a->package.c_str(), a->data.c_str(),
                    a->uncapped ? "uncapped" : "real time");
        std::fflush(stdout);
        FrameOutput shots(host.world(), a->frames_out);
        host.Start();
        host.Run(a->frames, a->fps, a->uncapped);
        host.world().RemoveFrameHook(stopHook);
        double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        std::printf("mrv run: %d frames in %.2f s\n", host.world().time().frameCount, secs);
        std::signal(SIGINT, SIG_DFL);
        if (int code = shots.Finish("run")) throw CLI::RuntimeError(code);
    });
}

}  // namespace mrv::app
