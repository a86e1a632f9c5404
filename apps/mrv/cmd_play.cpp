// mrv play: the game (a package folder, or a source folder packed on the way) or a scene script in a
// desktop window, in real time. Keys drive the input reader, the mouse drives the UI's pointer events (and
// so the on-screen joystick); Escape or closing quits.
#include <SDL2/SDL.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "apps/mrv/commands.h"
#include "apps/mrv/debug_option.h"
#include "apps/mrv/support/console_log.h"
#include "apps/mrv/support/lua_step_runner.h"
#include "apps/mrv/support/package_check.h"
#include "apps/mrv/support/source_build.h"
#include "apps/mrv/support/source_watch.h"
#include "binding/binding.h"
#include "core/build_settings.h"
#include "engine/app/application.h"
#include "engine/base/debug.h"
#include "engine/frame/frame_trace.h"
#include "engine/render/frame_renderer.h"
#include "engine/render/render_target.h"
#include "engine/render/screen_capture.h"
#include "engine/ui/event_system.h"
#include "host/host.h"
#include "host/lua_exports.h"
#include "host/render_overlays.h"
#include "host/window_input.h"
#include "lua/lua_manager.h"

namespace mrv::app {
namespace {

// Filled by the command-line options and then read by Play. A width or height of 0 means the build
// setting decides, and frames of -1 means no limit.
struct PlayArgs {
    std::string package, data, src, script, finalShot, profile;
    int width = 0, height = 0, frames = -1;
    bool overlay = false, watch = false, verbose = false;
    std::vector<std::string> shots;
    DebugArgs debug;
};

// Reads the file as raw bytes. One that can't be opened gives an empty string and no error, so the
// caller must have checked the path; --script does so with ExistingFile.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs in a fixed order: find or build the content, open the window, start the host, load the
// script if there is one, then loop until something asks to stop. The result is the exit code, 0
// when all went well. It expects the argument combinations that the command's callback has already
// checked.
int Play(const PlayArgs& a) {
    std::string package = a.package, data = a.data;
    if (!a.src.empty()) {
        // Content built here from its source: nothing downloaded needs a signature in this run.
        mrv::BuildSettings::Set("allow_unsigned_content", "true");
        SourceBuild build;
        std::string error;
        if (!BuildSource(a.src, build, error, true)) {
            std::fprintf(stderr, "mrv play: %s\n", error.c_str());
            return kExitFailed;
        }
        package = build.package.string();
        // Only the default data folder is emptied. One named with --data is used as it stands,
        // with whatever earlier runs left in it.
        if (data.empty()) {
            // Files an earlier run downloaded would win over the fresh build: each run starts clean.
            std::error_code ignored;
            std::filesystem::remove_all(build.data, ignored);
            data = build.data.string();
        }
    }
    // A script run skips this check, since it may start on an empty package folder made below.
    if (a.script.empty())
        if (auto faults = CheckPackageFolder(package); !faults.empty()) {
            for (const auto& f : faults) std::fprintf(stderr, "mrv play: %s\n", f.c_str());
            std::fprintf(stderr, "mrv play: the package cannot boot\n");
            return kExitFailed;
        }
    ConsoleLog log(a.verbose);
    log.HintUpdateAddress("play");
    // The command line comes first, then the build setting, then 1280. Zero and negative widths
    // count as not given; the height works the same way.
    int w = a.width > 0 ? a.width : static_cast<int>(BuildSettings::GetInt("window_width", 1280));
    int h = a.height > 0 ? a.height : static_cast<int>(BuildSettings::GetInt("window_height", 720));
    engine::Screen::SetResolution(w, h);
    std::string error;
    // The window is created outside the block that holds the host and the renderer, because the
    // renderer keeps drawing into it and it must outlive both.
    auto window = engine::RenderTarget::CreateWindow("mrv play", w, h, error);
    if (!window) {
        std::fprintf(stderr, "mrv play: %s\n", error.c_str());
        return 1;
    }
    // SDL sends text events for typed characters only while text input is on.
    SDL_StartTextInput();
    std::vector<engine::ShotRequest> shots;
    // All shots are parsed before the host starts, so a malformed one ends the run before a single
    // frame.
    for (const auto& s : a.shots) {
        engine::ShotRequest r;
        if (!engine::ParseShot(s, r, error)) {
            std::fprintf(stderr, "mrv play: %s\n", error.c_str());
            return 1;
        }
        shots.push_back(r);
    }

    HostOptions options;
    options.developmentRun = !a.src.empty() || !a.script.empty();
    std::filesystem::path temp;
    if (!a.script.empty()) {
        // The process id in the name keeps two script runs at the same time out of each other's
        // folder.
        temp = std::filesystem::temp_directory_path() / ("mrv-play-" + std::to_string(::getpid()));
        options.packageDir = a.package.empty() ? (temp / "package").string() : a.package;
        // A data folder given by the user stays outside temp, so the cleanup at the end doesn't
        // touch it.
        options.dataDir = a.data.empty() ? (temp / "data").string() : a.data;
        std::filesystem::create_directories(options.packageDir);
        // The script builds the scene; the window's clicks and typing reach its UI through an event system.
        options.sceneBuilder = [] { engine::EventSystem::Ensure(); };
    } else {
        options.packageDir = package;
        options.dataDir = data;
    }
    options.virtualClock = false;
    options.profilePath = a.profile;
    if (std::string error; !ApplyDebugOptions(a.debug, a.src, options, error)) {
        std::fprintf(stderr, "mrv play: %s\n", error.c_str());
        return kExitUsage;
    }
    int code = 0;
    {
        Host host(options);
        if (!ReportDebugger(host, "play")) return 1;
        if (!host.profileOk()) {
            std::fprintf(stderr, "mrv play: cannot write the profile %s\n", a.profile.c_str());
            return 1;
        }
        // Declared after host and so destroyed before it, while the window is still there.
        engine::FrameRenderer renderer(*window);
        renderer.overlay = a.overlay;
        AddDebugOverlays(renderer);
        host.Start();
        // The script runs as a frame task, one step a frame (coroutine.yield() and await() work), as in
        // mrv script; the window stays after it ends, until closed.
        std::string outcome;
        engine::CoroutineRef scriptTask;
        if (!a.script.empty()) {
            // The exports are set before the manager is asked for its environment, so that they
            // are in place when the script is loaded.
            LuaManager::SetExports(&mrv::RegisterAllExports);
            auto manager = LuaManager::Instance();
            auto env = manager ? manager->GetLuaEnv() : nullptr;
            if (!env || env->IsDisposed()) {
                std::fprintf(stderr, "mrv play: the Lua environment could not be built\n");
                return 1;
            }
            host.AttachScriptTools();
            binding::LuaRef step;
            // Lua takes a chunk name that begins with @ as a file name, so error messages show the
            // script's path and line.
            if (!LoadScriptStep(env->L(), ReadAll(a.script), "@" + a.script, step, error)) {
                std::fprintf(stderr, "%s\n", error.c_str());
                return 1;
            }
            // The task reports through outcome, which the frame loop below checks after each step.
            scriptTask = StartLuaStep(step, "mrv play", outcome);
        }
        std::unique_ptr<SourceWatch> watch;
        // Zero stands for no hook, which the removal after the loop relies on.
        uint64_t watchHook = 0;
        if (a.watch) {
            watch = std::make_unique<SourceWatch>(a.src);
            watchHook = host.world().AddFrameHook(engine::FramePhase::EndOfFrame, [&] { watch->Poll(); });
        }
        WindowInput input(h);
        double frameMs = 0;
        auto last = std::chrono::steady_clock::now();
        auto& world = host.world();
        // A negative frame count never ends the loop, 0 skips it, and 120 ends it once the world
        // has counted 120 frames. A quit requested by the game ends it too.
        while (!world.quitRequested() && (a.frames < 0 || world.time().frameCount < a.frames)) {
            // Input is pumped before the step, so that the frame about to run sees the latest keys
            // and clicks. A false result means the player wants to leave.
            if (!input.Pump()) break;
            world.Step();
            // This rfind looks at position 0 alone, so it is a test for the prefix. The print
            // skips those five letters and shows the rest of the message.
            if (outcome.rfind("error", 0) == 0) {
                std::fprintf(stderr, "%s\n", outcome.c_str() + 5);
                code = kExitFailed;
                break;
            }
            // The span sits in an optional so that it can be closed by hand. It ends before the
            // shots are taken, which keeps reading pixels and writing PNG files out of both the
            // render and the present times.
            std::optional<engine::TraceSpan> span(std::in_place, world.tracer(), "render", "render");
            renderer.Draw(world);
            span.reset();
            // Shots are taken between Draw and Present, while the picture just drawn is still the
            // one to read. Several may name the same frame, so the loop doesn't stop at the first
            // match.
            for (const auto& s : shots) {
                if (s.frame != world.time().frameCount) continue;
                // The window's frame, and the headless drawing of the same state beside it.
                engine::FrameImage image, twin;
                std::string err;
                // The chain stops at the first step that fails, so a window picture may be written
                // without its headless twin. The game plays on, and only the exit code remembers
                // the failure.
                if (!window->ReadPixels(image) || !engine::WritePng(s.path, image, err) ||
                    !engine::DrawOffscreen(world, twin, err, a.overlay) ||
                    !engine::WritePng(s.path + ".headless.png", twin, err)) {
                    std::fprintf(stderr, "mrv play: shot %s: %s\n", s.path.c_str(), err.c_str());
                    code = 1;
                }
            }
            span.emplace(world.tracer(), "present", "render");
            window->Present();  // paced by the display's refresh
            span.reset();
            auto now = std::chrono::steady_clock::now();
            double ms = std::chrono::duration<double, std::milli>(now - last).count();
            last = now;
            // A moving average that steadies the number: the first frame is taken whole, later
            // ones count for a tenth. After 20 ms, a frame of 10 ms gives 20 * 0.9 + 10 * 0.1 = 19
            // ms.
            frameMs = frameMs == 0 ? ms : frameMs * 0.9 + ms * 0.1;
            // The title changes every 30 frames only, so that it can be read. An average of 16.7
            // ms shows as 60 fps.
            if (world.time().frameCount % 30 == 0) {
                char title[128];
                std::snprintf(title, sizeof title, "mrv play - %.1f ms/frame (%.0f fps), draw calls %d",
                              frameMs, frameMs > 0 ? 1000.0 / frameMs : 0.0, renderer.stats().drawCalls);
                window->SetTitle(title);
            }
        }
        if (!a.finalShot.empty()) {
            // The state the run ended in, drawn once more into the window and headless beside it.
            renderer.Draw(world);
            engine::FrameImage image, twin;
            std::string err;
            if (!window->ReadPixels(image) || !engine::WritePng(a.finalShot, image, err) ||
                !engine::DrawOffscreen(world, twin, err, a.overlay) ||
                !engine::WritePng(a.finalShot + ".headless.png", twin, err)) {
                std::fprintf(stderr, "mrv play: final shot %s: %s\n", a.finalShot.c_str(), err.c_str());
                code = 1;
            }
        }
        // The hook refers to watch, which is destroyed before the host, so it has to go while both
        // exist.
        if (watchHook) world.RemoveFrameHook(watchHook);
        log.Flush();
        std::printf("mrv play: %d frames, %.1f ms per frame\n", world.time().frameCount, frameMs);
        // Script errors set the exit code only when nothing failed earlier; a failed shot or
        // script task keeps its own code.
        if (code == 0 && log.scriptErrors() > 0) {
            std::fprintf(stderr, "mrv play: %d script error%s\n", log.scriptErrors(),
                         log.scriptErrors() == 1 ? "" : "s");
            code = kExitScriptError;
        }
    }
    std::error_code ec;
    // The host was destroyed at the end of the block above, so its folders are no longer in use.
    // Only script runs set temp, and the error code keeps a failed cleanup from changing the
    // result.
    if (!temp.empty()) std::filesystem::remove_all(temp, ec);
    return code;
}

}  // namespace

// Binds the options to one shared PlayArgs, which the callback keeps alive until parsing is done.
// Rules that span several options can't be checked one by one, so the callback checks them before
// it calls Play.
void AddPlayCommand(CLI::App& app) {
    auto* cmd = app.add_subcommand(
        "play", "run the game (a package or a source folder) or a scene script in a window, in real time");
    auto a = std::make_shared<PlayArgs>();
    cmd->add_option("--package", a->package, "the application package folder")->check(CLI::ExistingDirectory);
    cmd->add_option("--src", a->src, "a content source folder: packed into a cache folder, then played")
        ->check(CLI::ExistingDirectory);
    cmd->add_flag("--watch", a->watch, "with --src: repack changed files and reload changed scripts");
    cmd->add_option("--data", a->data,
                    "the writable data folder (made when missing; with --src default a folder beside the "
                    "cached build)");
    cmd->add_option("--script", a->script,
                    "a Lua file that builds a scene, run as a frame task (coroutine.yield() waits a frame)")
        ->check(CLI::ExistingFile);
    cmd->add_flag("--verbose", a->verbose, "print the native stack frames of error lines");
    cmd->add_option("--width", a->width, "window width (default: the setting window_width)");
    cmd->add_option("--height", a->height, "window height (default: the setting window_height)");
    cmd->add_option("--frames", a->frames, "quit after this many frames");
    cmd->add_option(
        "--shot", a->shots,
        "write the window's frame after N frames (N:FILE.png, repeatable), and beside it the headless "
        "frame of the same state (FILE.png.headless.png)");
    cmd->add_option("--final-shot", a->finalShot,
                    "when the run ends, write its last frame from the window (FILE.png) and headless "
                    "(FILE.png.headless.png)");
    cmd->add_flag("--overlay", a->overlay, "draw the debug overlay");
    AddDebugOptions(cmd, a->debug);
    cmd->add_option("--profile", a->profile,
                    "write a frame profile (Chrome trace-event JSON: Perfetto, chrome://tracing; mrv profile "
                    "FILE prints it)");
    cmd->callback([a] {
        // Each true adds 1, so none given makes 0 and --package with --src makes 2; both are
        // refused.
        int sources = !a->package.empty() + !a->src.empty() + !a->script.empty();
        if (sources != 1)
            throw CLI::ValidationError("play",
                                       "give one of --package DIR (with --data), --src DIR or --script FILE");
        // The other two sources bring a data folder of their own, the cached build's or a
        // temporary one.
        if (!a->package.empty() && a->data.empty())
            throw CLI::ValidationError("play", "--data DIR is needed with --package");
        if (a->watch && a->src.empty()) throw CLI::ValidationError("play", "--watch needs --src");
        int code = Play(*a);
        // CLI11 carries the exit code out of a callback by exception; returning normally means
        // success.
        if (code != 0) throw CLI::RuntimeError(code);
    });
}

}  // namespace mrv::app
