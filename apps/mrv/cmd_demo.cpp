/*
 * Registers the demo command, which runs the whole demo road in one call to RunDemoRoad and turns
 * its result into a summary line and an exit code. Parsed options are kept in a shared struct and
 * copied into DemoOptions when the callback runs. With a window, the road calls back after its
 * frames to pump input, draw the world and present it. With quiet, standard output and error are
 * redirected for the length of the road and restored before the summary is printed.
 */
#include <SDL2/SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "apps/mrv/commands.h"
#include "engine/app/application.h"
#include "engine/base/debug.h"
#include "engine/render/frame_renderer.h"
#include "engine/render/render_target.h"
#include "host/demo_road.h"
#include "host/render_overlays.h"
#include "host/window_input.h"

namespace mrv::app {

namespace {

// An installed mrv finds the demo beside it (PREFIX/share/mrv/content/demo); a build tree, in the sources.
std::string DemoContent() {
    // Two parents up from the executable is the prefix: /usr/bin/mrv leads to
    // /usr/share/mrv/content/demo. If the link cannot be read or that folder does not exist, the
    // path fixed at build time is used.
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        auto installed = exe.parent_path().parent_path() / "share" / "mrv" / "content" / "demo";
        if (std::filesystem::is_directory(installed, ec)) return installed.string();
    }
    return MRV_SOURCE_DIR "/content/demo";
}

// The road's own output (the game's prints, the audio libraries' lines) goes nowhere while it lasts.
class Silence {
  public:
    // Works on descriptors 1 and 2, so output written past stdio is caught too. The flush comes
    // first, or text buffered earlier would end up in /dev/null.
    Silence() {
        std::fflush(stdout);
        std::fflush(stderr);
        out_ = dup(1);
        err_ = dup(2);
        int null = open("/dev/null", O_WRONLY);
        // If /dev/null does not open, output simply stays visible. After the dup2 calls
        // descriptors 1 and 2 hold their own references, so the extra one is closed.
        if (null >= 0) {
            dup2(null, 1);
            dup2(null, 2);
            close(null);
        }
    }
    // Flushes before restoring, so text still buffered from the silent stretch goes to /dev/null
    // and not to the terminal.
    ~Silence() {
        std::fflush(stdout);
        std::fflush(stderr);
        if (out_ >= 0) dup2(out_, 1), close(out_);
        if (err_ >= 0) dup2(err_, 2), close(err_);
    }
    // A copy would restore and close the same saved descriptors a second time.
    Silence(const Silence&) = delete;
    Silence& operator=(const Silence&) = delete;

  private:
    int out_ = -1, err_ = -1;
};

}  // namespace

void AddDemoCommand(CLI::App& app) {
    auto* cmd = app.add_subcommand(
        "demo", "the whole road on the demo game: pack, serve, boot, update, restart, start the game");
    struct Args {
        // Evaluated while the command is registered, so the help text can show the folder found as
        // the default.
        std::string content = DemoContent();
        std::string work;
        bool keep = false, interactive = false, uncapped = false, quiet = false, window = false;
        double linger = 3;
        int width = 1334, height = 750;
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
    cmd->add_flag("--quiet", a->quiet, "print only the summary");
    cmd->add_flag("--window", a->window,
                  "show the road in a window; the game then runs until the window closes (or --linger)");
    cmd->add_option("--width", a->width, "window width with --window")->capture_default_str();
    cmd->add_option("--height", a->height, "window height with --window")->capture_default_str();
    auto* linger = cmd->add_option("--linger", a->linger, "seconds to keep the game running after it started")
                       ->capture_default_str();
    cmd->add_option("--audio-out", a->audioOut, "write what the road played to this WAV file (stereo float)");
    cmd->add_option(
        "--shots", a->shots,
        "write the road's frames (launcher, download, map, walked) as PNG files into this folder");
    cmd->callback([a, linger] {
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
        // Declaration order matters: destruction runs backwards, so the renderer goes before the
        // window it was built on.
        std::unique_ptr<engine::RenderTarget> window;
        std::unique_ptr<engine::FrameRenderer> renderer;
        std::unique_ptr<WindowInput> input;
        if (a->window) {
            engine::Screen::SetResolution(a->width, a->height);
            std::string error;
            window = engine::RenderTarget::CreateWindow("mrv demo", a->width, a->height, error);
            if (!window) {
                std::fprintf(stderr, "mrv demo: %s\n", error.c_str());
                throw CLI::RuntimeError(kExitFailed);
            }
            SDL_StartTextInput();
            renderer = std::make_unique<engine::FrameRenderer>(*window);
            AddDebugOverlays(*renderer);
            input = std::make_unique<WindowInput>(a->height);
            // count() tells an omitted option from one given with the default value: an explicit
            // --linger 3 still ends after 3 seconds.
            if (linger->count() == 0) o.lingerSeconds = 1e9;  // until the window closes
            // Capturing by reference works because RunDemoRoad is called inside this same
            // callback, while the window, renderer and input are alive. When Pump returns false
            // the frame is not drawn and the false is handed back to the road.
            o.afterFrame = [&](engine::World& world) {
                if (!input->Pump()) return false;
                renderer->Draw(world);
                window->Present();
                return true;
            };
        }
        DemoResult r;
        {
            // The inner block ends the silence before the summary is printed; without it the
            // summary would go to /dev/null as well.
            std::unique_ptr<Silence> silence;
            if (a->quiet) silence = std::make_unique<Silence>();
            r = RunDemoRoad(o);
        }
        std::printf("%s\n", r.summary.c_str());
        std::fflush(stdout);
        if (!r.ok) throw CLI::RuntimeError(1);
    });
}

}  // namespace mrv::app
