// mrv script FILE: runs a Lua file against a fresh host on the virtual clock, one frame per yield.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "apps/mrv/commands.h"
#include "apps/mrv/debug_option.h"
#include "apps/mrv/frame_output.h"
#include "apps/mrv/support/console_log.h"
#include "apps/mrv/support/lua_step_runner.h"
#include "apps/mrv/support/temp_folder.h"
#include "binding/binding.h"
#include "core/build_settings.h"
#include "engine/base/debug.h"
#include "host/host.h"
#include "host/lua_exports.h"
#include "lua/lua_manager.h"

namespace mrv::app {
namespace {

// Runs one Lua file from start to finish inside a host made for that run. The subcommand binds its
// options to one ScriptArgs, and the callback hands it to RunScript, which sets up the host, the
// recorders and the Lua environment in that order. It loads the file as a step, lets RunLuaStep
// drive it, and turns the outcome, the logged script errors and the frame output into the exit
// code. Locals die in reverse order, so the step and the frame output go before the host, the
// temporary folder and the log after it.
struct ScriptArgs {
    std::string file, package, data, audioOut, profile;
    double dt = 1.0 / 60.0;
    bool verbose = false, strict = false;
    FrameOptions frames;
    DebugArgs debug;
};

// A file that cannot be opened gives an empty string and no error, so the path has to be checked
// beforehand, as CLI::ExistingFile does for FILE.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

int RunScript(const ScriptArgs& a) {
    ConsoleLog log(a.verbose);
    std::string source = ReadFile(a.file);
    TempFolder temp("mrv-script");
    // The temporary folder matters only where it stands in for --data or --package; with both
    // given, the run goes on without it.
    if (temp.path.empty() && (a.data.empty() || a.package.empty())) {
        std::fprintf(stderr, "mrv script: cannot make a temporary folder\n");
        return 1;
    }
    // A script run on the developer's machine, as a test is: unsigned content may come in.
    mrv::BuildSettings::Set("allow_unsigned_content", "true");
    HostOptions options;
    options.developmentRun = true;
    options.packageDir = a.package.empty() ? (temp.path / "package").string() : a.package;
    options.dataDir = a.data.empty() ? (temp.path / "data").string() : a.data;
    std::filesystem::create_directories(options.packageDir);
    options.virtualClock = true;
    options.frameDelta = a.dt;
    options.sceneBuilder = [] {};  // an empty scene: the script builds what it needs
    options.profilePath = a.profile;
    if (std::string error; !ApplyDebugOptions(a.debug, "", options, error)) {
        std::fprintf(stderr, "mrv script: %s\n", error.c_str());
        return kExitUsage;
    }
    Host host(options);
    if (!ReportDebugger(host, "script")) return 1;
    if (!host.profileOk()) {
        std::fprintf(stderr, "mrv script: cannot write the profile %s\n", a.profile.c_str());
        return 1;
    }
    // Frame output and recording are attached before Start, so that they are in place when the
    // game begins.
    FrameOutput shots(host.world(), a.frames);
    if (!StartAudioRecording(host.world(), a.audioOut)) return 1;
    host.Start();

    LuaManager::SetExports(&mrv::RegisterAllExports);
    auto manager = LuaManager::Instance();
    auto env = manager ? manager->GetLuaEnv() : nullptr;
    if (!env || env->IsDisposed()) {
        std::fprintf(stderr, "mrv script: the Lua environment could not be built\n");
        return 1;
    }
    lua_State* L = env->L();
    host.AttachScriptTools();

    binding::LuaRef step;
    if (std::string error; !LoadScriptStep(L, source, "@" + a.file, step, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }

    std::string outcome = RunLuaStep(host, step, "mrv script", "script");

    log.Flush();
    // rfind from position 0 matches only at the start, so an outcome that mentions an error
    // further on does not count. The five letters of the prefix are cut off before printing.
    if (outcome.rfind("error", 0) == 0) {
        std::fprintf(stderr, "%s\n", outcome.c_str() + 5);
        return kExitFailed;
    }
    // Logged errors do not stop the script, so they are counted once it has ended. One error
    // without --strict prints "1 script error logged by the host" with the hint, and the exit code
    // still comes from Finish.
    if (int n = log.scriptErrors(); n > 0) {
        std::fprintf(stderr, "mrv script: %d script error%s logged by the host%s\n", n, n == 1 ? "" : "s",
                     a.strict ? "" : " (--strict makes them fail the run)");
        if (a.strict) return kExitScriptError;
    }
    return shots.Finish("script");
}

}  // namespace

void AddScriptCommand(CLI::App& app) {
    auto* cmd =
        app.add_subcommand("script", "run a Lua file in a fresh host, one frame per coroutine.yield()");
    // The options write into these fields during parsing, after this function has returned; the
    // callback's copy of the pointer keeps them alive until then.
    auto a = std::make_shared<ScriptArgs>();
    cmd->add_option("FILE", a->file, "the Lua file to run")->required()->check(CLI::ExistingFile);
    cmd->add_option("--package", a->package, "application package folder (default: an empty temporary one)")
        ->check(CLI::ExistingDirectory);
    cmd->add_option("--data", a->data, "writable data folder (default: a temporary one, removed afterwards)");
    cmd->add_option("--dt", a->dt, "seconds of game time per frame")
        ->capture_default_str()
        ->check(CLI::Range(1e-4, 10.0));
    AddFrameOptions(cmd, a->frames);
    cmd->add_flag("--verbose", a->verbose, "print the native stack frames of error lines");
    AddDebugOptions(cmd, a->debug);
    cmd->add_option("--profile", a->profile,
                    "write a frame profile (Chrome trace-event JSON: Perfetto, chrome://tracing; mrv profile "
                    "FILE prints it)");
    cmd->add_flag("--strict", a->strict,
                  "exit 3 when the host logged a Lua error (a failed statement or callback)");
    cmd->add_option("--audio-out", a->audioOut, "write what the game played to this WAV file (stereo float)");
    cmd->callback([a] {
        int code = RunScript(*a);
        if (code != 0) throw CLI::RuntimeError(code);
    });
}

}  // namespace mrv::app
