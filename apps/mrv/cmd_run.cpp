/*
 * Runs a game without a window, from a package folder or from a source folder that is packed
 * first. The command's callback hands the parsed options to Run, which checks them, prepares the
 * folders, starts the host and lets it step its frames. A run can be cut short by Ctrl-C, by the
 * game or by the first script error, and the first and last of these ask the world to quit instead
 * of leaving at once. The exit code then tells script errors apart from other failures.
 */
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "apps/mrv/commands.h"
#include "apps/mrv/debug_option.h"
#include "apps/mrv/frame_output.h"
#include "apps/mrv/support/console_log.h"
#include "apps/mrv/support/package_check.h"
#include "apps/mrv/support/source_build.h"
#include "apps/mrv/support/source_watch.h"
#include "core/build_settings.h"
#include "engine/base/debug.h"
#include "host/host.h"

namespace mrv::app {
namespace {
// A signal handler may do very little, so it only sets this flag, of the type the language allows
// for that. A frame hook in Run reads it and does the quitting.
volatile std::sig_atomic_t g_interrupted = 0;

// Filled by the options and read by Run. Frames of -1 means no limit; the command line itself
// accepts no negative number, so only the default gives it.
struct RunArgs {
    std::string package, data, src, audioOut, profile;
    int frames = -1;
    bool uncapped = false, keepGoing = false, verbose = false, watch = false;
    double fps = 60;
    FrameOptions frames_out;
    DebugArgs debug;
};

// Throws instead of exiting, so that whatever Run has built so far is destroyed on the way out.
[[noreturn]] void Fail(int code, const std::string& text) {
    std::fprintf(stderr, "mrv run: %s\n", text.c_str());
    throw CLI::RuntimeError(code);
}

int Run(const RunArgs& a) {
    // Written as a negated range so that NaN is refused as well: every comparison with it is
    // false. Zero would leave no frame length to pace by.
    if (!(a.fps > 0 && a.fps <= 1000)) Fail(kExitUsage, "--fps must be above 0 and at most 1000");
    // Equal answers mean both were given or neither was, and both cases are refused.
    if (a.package.empty() == a.src.empty()) Fail(kExitUsage, "give either --package DIR or --src DIR");
    if (a.watch && a.src.empty()) Fail(kExitUsage, "--watch needs --src");

    std::string package = a.package, data = a.data;
    SourceBuild build;
    if (!a.src.empty()) {
        // Content built here from its source: nothing downloaded needs a signature in this run.
        mrv::BuildSettings::Set("allow_unsigned_content", "true");
        std::string error;
        if (!BuildSource(a.src, build, error, false)) Fail(kExitFailed, error);
        package = build.package.string();
        if (data.empty()) {
            // Files an earlier run downloaded would win over the fresh build: each run starts clean.
            std::error_code ignored;
            std::filesystem::remove_all(build.data, ignored);
            data = build.data.string();
        }
    }
    // Checked after the source branch, which fills in a default, so only a --package run can fail
    // here.
    if (data.empty()) Fail(kExitUsage, "--data DIR is needed with --package");
    std::error_code ec;
    if (!std::filesystem::is_directory(package, ec)) Fail(kExitFailed, "no package folder " + package);
    if (auto faults = CheckPackageFolder(package); !faults.empty()) {
        for (const auto& f : faults) std::fprintf(stderr, "mrv run: %s\n", f.c_str());
        Fail(kExitFailed, "the package cannot boot");
    }

    // Declared before the host and so destroyed after it, which lets the host log while it shuts
    // down.
    ConsoleLog log(a.verbose);
    log.HintUpdateAddress("run");
    HostOptions options;
    options.developmentRun = !a.src.empty();
    options.packageDir = package;
    options.dataDir = data;
    options.profilePath = a.profile;
    if (std::string error; !ApplyDebugOptions(a.debug, a.src, options, error)) Fail(kExitUsage, error);
    Host host(options);
    if (!host.profileOk()) Fail(kExitFailed, "cannot write the profile " + a.profile);
    if (!ReportDebugger(host, "run")) return kExitFailed;
    if (!StartAudioRecording(host.world(), a.audioOut)) return kExitFailed;
    g_interrupted = 0;
    std::signal(SIGINT, [](int) { g_interrupted = 1; });
    bool stopForError = false;
    if (!a.keepGoing)
        log.OnFirstScriptError([&] {
            // The flag is kept besides the quit request because an error may come while the host
            // starts, before the frame loop. Run is then not entered at all.
            stopForError = true;
            host.world().Quit();
        });
    // Ctrl-C takes effect at the end of a frame, so the frame in progress is completed and the
    // closing steps below still happen.
    uint64_t stopHook = host.world().AddFrameHook(engine::FramePhase::EndOfFrame, [&host] {
        if (g_interrupted) host.world().Quit();
    });
    std::unique_ptr<SourceWatch> watch;
    uint64_t watchHook = 0;
    if (a.watch) {
        watch = std::make_unique<SourceWatch>(a.src);
        watchHook = host.world().AddFrameHook(engine::FramePhase::EndOfFrame, [&] { watch->Poll(); });
    }
    // Taken before Start, so the time printed at the end includes booting.
    auto t0 = std::chrono::steady_clock::now();
    std::printf("mrv run: package %s, data %s, %s\n", package.c_str(), data.c_str(),
                a.uncapped ? "uncapped" : "real time");
    // Pushes the line out now; in a pipe it would otherwise wait in the buffer while the game
    // runs.
    std::fflush(stdout);
    // Set up before the host starts, so that it is in place for the first frame; Finish reports
    // its result after the last.
    FrameOutput shots(host.world(), a.frames_out);
    host.Start();
    if (!stopForError) host.Run(a.frames, a.fps, a.uncapped);
    host.world().RemoveFrameHook(stopHook);
    // The hook refers to watch, which is destroyed before the host.
    if (watchHook) host.world().RemoveFrameHook(watchHook);
    log.OnFirstScriptError({});  // the host goes before the log: nothing may reach it from here on
    log.Flush();
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("mrv run: %d frames in %.2f s\n", host.world().time().frameCount, secs);
    // No hook reads the flag any more, so Ctrl-C gets its usual effect back and can end a slow
    // finish.
    std::signal(SIGINT, SIG_DFL);
    int shotCode = shots.Finish("run");
    // Script errors outrank a failed frame output: with both, the caller sees kExitScriptError.
    // This holds with --keep-going too.
    if (log.scriptErrors() > 0) {
        std::fprintf(stderr, "mrv run: %d script error%s%s\n", log.scriptErrors(),
                     log.scriptErrors() == 1 ? "" : "s",
                     a.keepGoing ? "" : " (stopped at the first; --keep-going runs on)");
        return kExitScriptError;
    }
    return shotCode;
}

}  // namespace

// Declares the options on a shared RunArgs that lives on in the callback. Unlike the play command,
// the rules between options are checked inside Run.
void AddRunCommand(CLI::App& app) {
    auto* cmd = app.add_subcommand("run", "boot the host headless on a package folder (or a source folder)");
    auto a = std::make_shared<RunArgs>();
    cmd->add_option("--package", a->package, "the application package folder (read-only content)");
    cmd->add_option("--src", a->src, "a content source folder: packed into a cache folder, then booted")
        ->check(CLI::ExistingDirectory);
    cmd->add_option("--data", a->data,
                    "the writable data folder (made when missing; with --src default a "
                    "folder beside the cached build)");
    cmd->add_option("--frames", a->frames, "frames to run (default: until the scripts quit or Ctrl-C)")
        ->check(CLI::NonNegativeNumber);
    cmd->add_option("--fps", a->fps, "frame rate of the real-time loop")->capture_default_str();
    cmd->add_flag("--uncapped", a->uncapped, "run frames back to back instead of at the frame rate");
    cmd->add_flag("--keep-going", a->keepGoing, "keep running after a script error (the exit code stays 3)");
    cmd->add_flag("--verbose", a->verbose, "print the native stack frames of error lines");
    AddDebugOptions(cmd, a->debug);
    cmd->add_option("--profile", a->profile,
                    "write a frame profile (Chrome trace-event JSON: Perfetto, chrome://tracing; mrv profile "
                    "FILE prints it)");
    cmd->add_flag("--watch", a->watch, "with --src: repack changed files and reload changed scripts");
    AddFrameOptions(cmd, a->frames_out);
    cmd->add_option("--audio-out", a->audioOut, "write what the game played to this WAV file (stereo float)");
    cmd->callback([a] {
        int code = Run(*a);
        if (code != 0) throw CLI::RuntimeError(code);
    });
}

}  // namespace mrv::app
