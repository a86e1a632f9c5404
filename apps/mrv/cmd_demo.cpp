#include <cstdio>
#include <filesystem>

#include "apps/mrv/commands.h"
#include "engine/base/debug.h"
#include "host/demo_road.h"

namespace mrv::app {

namespace {

// An installed mrv finds the demo beside it (PREFIX/share/mrv/content/demo); a build tree, in the sources.
std::string DemoContent() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        auto installed = exe.parent_path().parent_path() / "share" / "mrv" / "content" / "demo";
        if (std::filesystem::is_directory(installed, ec)) return installed.string();
    }
    return MRV_SOURCE_DIR "/content/demo";
}

}  // namespace

void AddDemoCommand(CLI::App& app) {
    auto* cmd = app.add_subcommand(
        "demo", "the whole road on the demo game: pack, serve, boot, update, restart, start the game");
    struct Args {
        std::string content = DemoContent();
        std::string work;
        bool keep = false, interactive = false, uncapped = false, quiet = false;
        double linger = 3;
        std::string shots, audioOut;
    };
    auto a = std::make_shared<Args>();
    cmd->add_option("--content", a->content, "the demo's pack source")
        ->capture_default_str()
        ->check(CLI::ExistingDirectory);
    cmd->add_option("--work", a->work, "folder for the packages, server and data (default: a temporary one)");
    cmd->add_flag("--keep", a->keep, "keep the temporary folder");
    cmd->add_flag("--interactive", a->interactive, "answer the launcher's dialogs on the terminal");
    cmd->add_flag("--uncapped", a->uncapped, "run frames back to back instead of 60 per second");
    cmd->add_flag("--quiet", a->quiet, "only the summary");
    cmd->add_option("--linger", a->linger, "seconds to keep the game running after it started")
        ->capture_default_str();
    cmd->add_option("--audio-out", a->audioOut, "write what the road played to this WAV file (stereo float)");
    cmd->add_option(
        "--shots", a->shots,
        "write the road's frames (launcher, download, map, walked) as PNG files into this folder");
    cmd->callback([a] {
        engine::Debug::SetConsoleOutput(!a->quiet);
        DemoOptions o;
        o.content = a->content;
        o.workDir = a->work;
        o.keepWorkDir = a->keep;
        o.interactive = a->interactive;
        o.uncapped = a->uncapped;
        o.lingerSeconds = a->linger;
        o.shotsDir = a->shots;
        o.audioOut = a->audioOut;
        if (!a->quiet)
            o.say = [](const std::string& line) {
                std::printf("demo: %s\n", line.c_str());
                std::fflush(stdout);
            };
        DemoResult r = RunDemoRoad(o);
        std::printf("%s\n", r.summary.c_str());
        std::fflush(stdout);
        if (!r.ok) throw CLI::RuntimeError(1);
    });
}

}  // namespace mrv::app
