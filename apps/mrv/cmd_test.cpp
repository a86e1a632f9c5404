// mrv test [FILES or DIRS]: runs game-script tests (describe/it) on the virtual clock, each file in a fresh
// host, with the game's content packed from its source folder and its script bundles in the cache.
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "apps/mrv/commands.h"
#include "apps/mrv/debug_option.h"
#include "apps/mrv/support/await_lua.h"
#include "apps/mrv/support/console_log.h"
#include "apps/mrv/support/lua_step_runner.h"
#include "apps/mrv/support/source_build.h"
#include "apps/mrv/support/temp_folder.h"
#include "apps/mrv/support/test_coverage.h"
#include "apps/mrv/support/test_lua_path.h"
#include "apps/mrv/support/test_runner_lua.h"
#include "binding/binding.h"
#include "binding/inspect.h"
#include "core/build_settings.h"
#include "devtools/coverage.h"
#include "host/host.h"
#include "host/lua_exports.h"
#include "lua/lua_manager.h"

// Runs Lua test files one after another, each in a child process started from this same
// executable, and gathers their results. RunTests, in the parent, finds the files, packs the
// game's source if there is any, and calls RunFileIsolated for each file. That starts the command
// again with the --one options, which lead the child through RunOne into RunFile, where the host
// and the Lua runner live. Results and line counts come back as files in a temporary folder that
// the parent made. The parent then prints them, adds up the totals and writes the coverage and
// JUnit files.
extern char** environ;

namespace fs = std::filesystem;

namespace mrv::app {
namespace {

// Holds the options of both sides. A non-empty oneFile makes the process a child, and the one...
// fields are filled only from the hidden options that RunFileIsolated passes. A new option that
// affects how tests run must also be added to the argument list there, or the child will use its
// default.
struct TestArgs {
    std::vector<std::string> paths;
    std::string src, filter, junit;
    std::string coverage;                     // the lcov tracefile to write, when asked for
    std::string profile;                      // the frame profile(s) to write, when asked for
    std::string oneFile, oneOut, onePackage;  // the child run of one file
    std::string oneCoverage;                  // where the child writes its line counts
    std::string oneProfile;                   // the child's frame profile
    DebugArgs debug;                          // each file's process serves the debugger in turn
    // Both limits hold for one test, not for the whole file; they are handed on to the Lua runner.
    int maxFrames = 600;
    double maxSeconds = 30, dt = 1.0 / 60.0;
    bool tap = false, verbose = false;
};

// The numbers matter: they are written to the child's result file, checked there against the range
// 0 to 2, and used as indexes into the three totals in RunTests.
enum class Outcome { kFailed = 0, kPassed = 1, kPending = 2 };

// A result counts as failed until something sets another outcome. The bracketed names, such as
// "(loading the file)", mark failures of the run itself and not of a test.
struct TestResult {
    std::string file, name, message;
    Outcome outcome = Outcome::kFailed;
    int frames = 0;
};

// A missing file reads as an empty string, without an error.
std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Keeps the order of the given paths and sorts only within each folder. A path named directly is
// taken whatever its name is, and a file reached through two paths is listed twice. A path that is
// neither file nor folder sets error and drops the whole list, while a folder without tests adds
// nothing and is no error here.
std::vector<fs::path> TestFiles(const std::vector<std::string>& paths, std::string& error) {
    std::vector<fs::path> out;
    for (const auto& p : paths) {
        std::error_code ec;
        if (fs::is_regular_file(p, ec)) {
            out.emplace_back(p);
        } else if (fs::is_directory(p, ec)) {
            std::vector<fs::path> found;
            for (auto it = fs::recursive_directory_iterator(p, ec); !ec && it != fs::end(it);
                 it.increment(ec)) {
                std::string name = it->path().filename().string();
                auto endsWith = [&](std::string_view tail) {
                    // The name must be longer than the ending, so a file called just "_test.lua"
                    // is not taken. For "route_test.lua", 14 characters against 9, the comparison
                    // starts at index 5.
                    return name.size() > tail.size() &&
                           name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
                };
                if (it->is_regular_file(ec) && (endsWith("_test.lua") || endsWith("_spec.lua")))
                    found.push_back(it->path());
            }
            // Directory iteration has no set order; sorting makes each run take the files in the
            // same one.
            std::sort(found.begin(), found.end());
            out.insert(out.end(), found.begin(), found.end());
        } else {
            error = "no test file or folder " + p;
            return {};
        }
    }
    return out;
}

// Runs one file in a fresh host; appends its results. False when the file could not be loaded at all.
void RunFile(const fs::path& file, const TestArgs& a, const std::string& packageDir,
             std::vector<TestResult>& out) {
    // A failure before the tests start becomes a result of its own, so it reaches the parent by
    // the same way as a test's result and counts as one failed test.
    auto fail = [&](const std::string& why) {
        out.push_back({file.string(), "(loading the file)", why, Outcome::kFailed, 0});
    };
    TempFolder temp("mrv-test");
    // Tests run on the developer's machine: unsigned content may come in.
    mrv::BuildSettings::Set("allow_unsigned_content", "true");
    HostOptions options;
    options.developmentRun = true;
    // Without a packed source the host gets an empty package folder, and the runner is told so
    // through its "content" option below.
    options.packageDir = packageDir.empty() ? (temp.path / "package").string() : packageDir;
    options.dataDir = (temp.path / "data").string();
    std::filesystem::create_directories(options.packageDir);
    options.virtualClock = true;
    options.frameDelta = a.dt;
    options.sceneBuilder = [] {};
    options.profilePath = a.oneProfile;
    std::string debugError;
    std::error_code ec;
    // Repeats the default that RunTests uses. The parent passes --src only when the user gave it,
    // and the child starts in the same working directory, so both arrive at the same folder.
    std::string srcDir = a.src.empty() && fs::is_directory("AssetsPackage", ec) ? "." : a.src;
    if (!ApplyDebugOptions(a.debug, srcDir, options, debugError)) return fail(debugError);
    Host host(options);
    if (!ReportDebugger(host, "test")) return fail("the debugger cannot listen: " + host.debugError());

    host.Start();
    LuaManager::SetExports(&mrv::RegisterAllExports);
    auto manager = LuaManager::Instance();
    auto env = manager ? manager->GetLuaEnv() : nullptr;
    if (!env || env->IsDisposed()) return fail("the Lua environment could not be built");
    if (!host.profileOk()) return fail("cannot write the profile " + a.oneProfile);
    lua_State* L = env->L();
    host.AttachScriptTools();

    std::string source = ReadText(file);
    std::string chunkName = "@" + file.string();
    // Mode "t" accepts source text only and refuses precompiled chunks. The "@" in the chunk name
    // tells Lua that it is a file name, so messages read as path and line.
    if (luaL_loadbufferx(L, source.data(), source.size(), chunkName.c_str(), "t") != LUA_OK) {
        std::string why = lua_tostring(L, -1);
        lua_pop(L, 1);
        return fail(why);
    }
    // The chunk is parked in a reference because the runner has to lie below its arguments on the
    // stack; it is pushed again once the runner is loaded.
    binding::LuaRef chunk = binding::LuaRef::FromStack(L, -1);
    lua_pop(L, 1);
    // The three parts are joined and loaded as one chunk, so locals declared in the head can be
    // used in the parts after it. Line numbers in messages from "mrv test" count through the
    // joined text.
    const std::string harness = std::string(kTestRunnerHead) + kAwaitLua + kTestRunnerTail;
    if (luaL_loadbufferx(L, harness.data(), harness.size(), "=mrv test", "t") != LUA_OK) {
        std::string why = lua_tostring(L, -1);
        lua_pop(L, 1);
        return fail(why);
    }
    chunk.Push(L);
    lua_newtable(L);  // [+3] runner, chunk, results
    // The call below takes the table off the stack. This reference keeps it alive, so that the
    // results can be read after the last frame.
    binding::LuaRef results = binding::LuaRef::FromStack(L, -1);
    lua_newtable(L);  // [+4] options
    // From here each value is pushed on top of the options table and lua_setfield takes it off
    // again, so the table is back at -1 before the next push.
    lua_pushboolean(L, !packageDir.empty());
    lua_setfield(L, -2, "content");
    lua_pushstring(L, kSourcePackageName);
    lua_setfield(L, -2, "packageName");
    lua_pushstring(L, a.filter.c_str());
    lua_setfield(L, -2, "filter");
    lua_pushinteger(L, a.maxFrames);
    lua_setfield(L, -2, "maxFrames");
    lua_pushnumber(L, a.maxSeconds);
    lua_setfield(L, -2, "maxSeconds");
    PushLuaPathSearcher(L, TestLuaPath());
    lua_setfield(L, -2, "luaPathSearcher");
    // Lets the Lua runner report an error value it has caught to the error observer, which would
    // otherwise not hear of it from the runner.
    lua_pushcfunction(L, [](lua_State* S) {
        binding::NotifyErrorObserver(S, S, 1);
        return 0;
    });
    lua_setfield(L, -2, "errorObserver");
    lua_pushcfunction(L, [](lua_State* S) {
        std::fprintf(stderr, "mrv test: %s\n", luaL_checkstring(S, 1));
        return 0;
    });
    lua_setfield(L, -2, "warn");
    // Counting starts before the runner makes its coroutines: they take the hook from the thread that
    // makes them.
    std::optional<devtools::Coverage> coverage;
    if (!a.oneCoverage.empty()) coverage.emplace(L);
    // Takes the chunk, the results table and the options as its three arguments and leaves one
    // value, the step that is run frame by frame below. The tests themselves run in those steps.
    if (lua_pcall(L, 3, 1, 0) != LUA_OK) {
        std::string why = lua_tostring(L, -1);
        lua_pop(L, 1);
        return fail(why);
    }
    binding::LuaRef step = binding::LuaRef::FromStack(L, -1);
    lua_pop(L, 1);

    std::string outcome = RunLuaStep(host, step, "mrv test", "test runner");
    // The counts are written even when the runner ended with an error, so lines that ran up to
    // then are still reported.
    if (coverage) {
        std::ofstream counts(a.oneCoverage, std::ios::binary | std::ios::trunc);
        counts << devtools::CountsText(coverage->Counts());
        coverage.reset();
    }
    // A broken runner adds a failure but does not return: results stored before the error are
    // still read below.
    if (outcome.rfind("error", 0) == 0)
        out.push_back({file.string(), "(test runner)", outcome.substr(5), Outcome::kFailed, 0});

    // Results: a sequence of {name, status, message, frames}.
    results.Push(L);  // [+1] results
    lua_Integer n = luaL_len(L, -1);
    for (lua_Integer i = 1; i <= n; ++i) {
        lua_geti(L, -1, i);  // [+2] one result
        TestResult r;
        r.file = file.string();
        // Each field stays on the stack, so the result table moves one place down each time, from
        // -1 to -4. The five values popped at the end are the four fields and the table itself.
        lua_getfield(L, -1, "name");
        r.name = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
        lua_getfield(L, -2, "status");
        const char* status = lua_tostring(L, -1);
        // A missing or unknown status counts as failed, so a runner that stores something
        // unexpected cannot turn a test green.
        r.outcome = !status                               ? Outcome::kFailed
                    : std::strcmp(status, "passed") == 0  ? Outcome::kPassed
                    : std::strcmp(status, "pending") == 0 ? Outcome::kPending
                                                          : Outcome::kFailed;
        lua_getfield(L, -3, "message");
        r.message = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
        lua_getfield(L, -4, "frames");
        r.frames = static_cast<int>(lua_tointeger(L, -1));
        lua_pop(L, 5);
        out.push_back(std::move(r));
    }
    lua_pop(L, 1);
}

// Keeps a record on one line and its tabs as separators only. A line break becomes a backslash and
// an n. A backslash is doubled, so that a backslash followed by an n in the original text is not
// read back as a line break.
std::string Escaped(const std::string& s) {
    std::string o;
    for (char c : s) {
        if (c == '\\')
            o += "\\\\";
        else if (c == '\n')
            o += "\\n";
        else if (c == '\t')
            o += "\\t";
        else
            o += c;
    }
    return o;
}

// Undoes Escaped from left to right, taking two characters at each backslash. A backslash before
// any other character gives that character, and one at the very end is kept as it is.
std::string Unescaped(const std::string& s) {
    std::string o;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            char c = s[++i];
            o += c == 'n' ? '\n' : c == 't' ? '\t' : c;
        } else {
            o += s[i];
        }
    }
    return o;
}

// The child side: one file in this process, its results as "outcome<TAB>frames<TAB>name<TAB>message"
// lines (outcome 0 failed, 1 passed, 2 pending).
int RunOne(const TestArgs& a) {
    // The inner block ends the log before the results are written, and the host is already gone
    // when RunFile returns. A crash during the tests or the host's shutdown therefore leaves no
    // result file, and the parent sees only how the process ended.
    std::vector<TestResult> results;
    {
        ConsoleLog log(a.verbose, stderr, stderr);
        log.DropInformation(!a.verbose);
        RunFile(a.oneFile, a, a.onePackage, results);
    }
    std::ofstream out(a.oneOut, std::ios::binary | std::ios::trunc);
    for (const auto& r : results)
        out << static_cast<int>(r.outcome) << '\t' << r.frames << '\t' << Escaped(r.name) << '\t'
            << Escaped(r.message) << '\n';
    out.close();
    // Failed tests do not change this exit code; they are in the file. Anything but 0 means that
    // the results could not be written in full, which is why the stream is checked after closing.
    return out ? 0 : kExitFailed;
}

// Each file runs in a process of its own, so that no test sees what an earlier file left in the host's
// singletons, and a crash fails that file only.
void RunFileIsolated(const fs::path& file, const TestArgs& a, const std::string& packageDir,
                     const std::string& profile, std::vector<TestResult>& out,
                     std::map<std::string, devtools::LineCounts>& counts) {
    TempFolder temp("mrv-test-results");
    fs::path resultFile = temp.path / "results.tsv";
    // The child parses these with the same options as a user's command line, so the range checks
    // apply to them again. The first entry is only argv[0]; the program to start is named in the
    // posix_spawn call.
    std::vector<std::string> args = {"/proc/self/exe", "test",
                                     "--one",          file.string(),
                                     "--one-out",      resultFile.string(),
                                     "--max-frames",   std::to_string(a.maxFrames),
                                     "--max-seconds",  std::to_string(a.maxSeconds),
                                     "--dt",           std::to_string(a.dt)};
    if (!packageDir.empty()) args.insert(args.end(), {"--one-package", packageDir});
    if (!a.filter.empty()) args.insert(args.end(), {"--filter", a.filter});
    if (a.verbose) args.push_back("--verbose");
    fs::path countFile = temp.path / "coverage.tsv";
    if (!a.coverage.empty()) args.insert(args.end(), {"--one-coverage", countFile.string()});
    if (!profile.empty()) args.insert(args.end(), {"--one-profile", profile});
    if (!a.debug.address.empty()) args.insert(args.end(), {"--debug", a.debug.address});
    if (a.debug.wait) args.push_back("--debug-wait");
    if (!a.src.empty()) args.insert(args.end(), {"--src", a.src});  // where the debugger finds the scripts
    // These pointers lead into the strings of args, so args must not change from here until the
    // child has started. The closing null pointer marks the end of the list for posix_spawn.
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (auto& s : args) argv.push_back(s.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int status = 0;
    // posix_spawn returns an error number, with 0 for success. Waiting right here means that only
    // one file runs at a time, which lets each child use the same debugger address.
    if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv.data(), environ) != 0 ||
        waitpid(pid, &status, 0) != pid) {
        out.push_back(
            {file.string(), "(running the file)", "cannot start a test process", Outcome::kFailed, 0});
        return;
    }
    std::ifstream in(resultFile, std::ios::binary);
    size_t before = out.size();
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> f;
        size_t pos = 0;
        // Only the first three tabs split the line and the rest is the message. For outcome 1, 12
        // frames, name "adds" and no message, f holds "1", "12" and "adds", and pos stands at the
        // end of the line, where substr gives an empty string.
        for (int i = 0; i < 3; ++i) {
            size_t tab = line.find('\t', pos);
            if (tab == std::string::npos) break;
            f.push_back(line.substr(pos, tab - pos));
            pos = tab + 1;
        }
        // A line with fewer than three tabs is not a whole record and is passed over.
        if (f.size() != 3) continue;
        int outcome = std::atoi(f[0].c_str());
        out.push_back({file.string(), Unescaped(f[2]), Unescaped(line.substr(pos)),
                       outcome >= 0 && outcome <= 2 ? static_cast<Outcome>(outcome) : Outcome::kFailed,
                       std::atoi(f[1].c_str())});
    }
    if (!a.coverage.empty()) devtools::AddCountsText(ReadText(countFile), counts);
    bool clean = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    // A child that ended badly adds a failure even when results were read, so it cannot pass
    // unseen. A clean child without results is a failure only when no filter was given, because a
    // filter may well match nothing in this file.
    if (!clean || (out.size() == before && a.filter.empty())) {
        std::string why = WIFSIGNALED(status)
                              ? "the test process died of signal " + std::to_string(WTERMSIG(status))
                              : "the test process ended with exit code " +
                                    std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        if (clean) why = "the file holds no tests";
        out.push_back({file.string(), "(running the file)", why, Outcome::kFailed, 0});
    }
}

// Serves both attribute values and element text. Attributes here are written in double quotes, so
// the single quote needs no escape. Going character by character keeps the & of an escape just
// written from being escaped again.
std::string XmlEscaped(const std::string& s) {
    std::string o;
    for (char c : s) {
        switch (c) {
            case '<':
                o += "&lt;";
                break;
            case '>':
                o += "&gt;";
                break;
            case '&':
                o += "&amp;";
                break;
            case '"':
                o += "&quot;";
                break;
            default:
                o += c;
        }
    }
    return o;
}

// Builds the whole document in memory and then writes it at once. The return value is taken after
// closing, so a write that fails only on the last flush is noticed too.
bool WriteJunit(const std::string& path, const std::vector<TestResult>& results) {
    int failures = 0, skipped = 0;
    for (const auto& r : results)
        failures += r.outcome == Outcome::kFailed, skipped += r.outcome == Outcome::kPending;
    std::ostringstream x;
    x << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites tests=\"" << results.size()
      << "\" failures=\"" << failures << "\" skipped=\"" << skipped << "\">\n";
    std::string current;
    for (size_t i = 0; i < results.size(); ++i) {
        const auto& r = results[i];
        // A change of file name closes one suite and opens the next. This relies on the results of
        // a file lying next to each other, as RunTests appends them file by file.
        if (r.file != current) {
            if (!current.empty()) x << "  </testsuite>\n";
            current = r.file;
            // The suite's totals stand in its opening tag, so they have to be counted before its
            // test cases are written.
            int t = 0, f = 0;
            for (const auto& q : results)
                if (q.file == r.file) ++t, f += q.outcome == Outcome::kFailed;
            x << "  <testsuite name=\"" << XmlEscaped(r.file) << "\" tests=\"" << t << "\" failures=\"" << f
              << "\">\n";
        }
        x << "    <testcase classname=\"" << XmlEscaped(r.file) << "\" name=\"" << XmlEscaped(r.name) << "\"";
        if (r.outcome == Outcome::kPassed) {
            x << "/>\n";
        } else if (r.outcome == Outcome::kPending) {
            x << "><skipped message=\"pending\"/></testcase>\n";
        } else {
            // The attribute takes the first line of the message and the element text takes all of
            // it. Without a line break find gives npos, and substr then returns the whole message.
            x << ">\n      <failure message=\"" << XmlEscaped(r.message.substr(0, r.message.find('\n')))
              << "\">" << XmlEscaped(r.message) << "</failure>\n    </testcase>\n";
        }
    }
    if (!current.empty()) x << "  </testsuite>\n";
    x << "</testsuites>\n";
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << x.str();
    f.close();
    return static_cast<bool>(f);
}

int RunTests(const TestArgs& a) {
    // The child leaves here, before any search for files or packing; it gets the finished package
    // from the parent through --one-package.
    if (!a.oneFile.empty()) return RunOne(a);
    std::vector<std::string> paths = a.paths.empty() ? std::vector<std::string>{"tests"} : a.paths;
    std::string error;
    auto files = TestFiles(paths, error);
    if (!error.empty()) {
        std::fprintf(stderr, "mrv test: %s\n", error.c_str());
        return kExitUsage;
    }
    std::string src = a.src;
    std::error_code ec;
    if (src.empty() && fs::is_directory("AssetsPackage", ec)) src = ".";
    std::string packageDir;
    if (!src.empty()) {
        // The source is packed once, before the first file, and every child loads that same
        // package.
        SourceBuild build;
        if (!BuildSource(src, build, error)) {
            std::fprintf(stderr, "mrv test: %s\n", error.c_str());
            return kExitFailed;
        }
        packageDir = build.package.string();
    }

    // Checked after the default for src has been applied, so --coverage works without --src in a
    // folder that holds AssetsPackage.
    if (!a.coverage.empty() && src.empty()) {
        std::fprintf(stderr,
                     "mrv test: --coverage counts the game's scripts: give their source (--src DIR)\n");
        return kExitUsage;
    }
    std::vector<TestResult> results;
    std::map<std::string, devtools::LineCounts> lineCounts;
    int tapNumber = 0;
    if (a.tap) std::printf("TAP version 13\n");
    for (const auto& f : files) {
        size_t before = results.size();
        // One profile a file: FILE itself for one test file, else FILE's name with the test file's.
        std::string profile = a.profile;
        if (!profile.empty() && files.size() > 1) {
            fs::path p(a.profile);
            // With --profile out/prof.json and several files, tests/route_test.lua gets
            // out/prof.route_test.json. The ending is .json whatever the given name had.
            profile = (p.parent_path() / (p.stem().string() + "." + f.stem().string() + ".json")).string();
        }
        RunFileIsolated(f, a, packageDir, profile, results, lineCounts);
        // RunFileIsolated appends to the shared list, so the entries from before onwards are those
        // of this file.
        for (size_t i = before; i < results.size(); ++i) {
            const auto& r = results[i];
            bool failed = r.outcome == Outcome::kFailed;
            if (a.tap) {
                // TAP has no pending state, so such a test is printed as ok with a SKIP directive.
                // The lines of a failure message follow as "# " comments, which a TAP reader does
                // not take for results.
                std::printf("%s %d - %s: %s%s\n", failed ? "not ok" : "ok", ++tapNumber, r.file.c_str(),
                            r.name.c_str(), r.outcome == Outcome::kPending ? " # SKIP pending" : "");
                if (failed) {
                    std::istringstream lines(r.message);
                    for (std::string line; std::getline(lines, line);) std::printf("# %s\n", line.c_str());
                }
            } else if (r.outcome == Outcome::kPassed) {
                std::printf("ok    %s: %s (%d frames)\n", r.file.c_str(), r.name.c_str(), r.frames);
            } else if (r.outcome == Outcome::kPending) {
                std::printf("pend  %s: %s\n", r.file.c_str(), r.name.c_str());
            } else {
                std::printf("FAIL  %s: %s\n", r.file.c_str(), r.name.c_str());
                std::istringstream lines(r.message);
                for (std::string line; std::getline(lines, line);) std::printf("      %s\n", line.c_str());
            }
        }
        // Shows a file's results before the next one starts, even when stdout is a pipe and so
        // fully buffered.
        std::fflush(stdout);
    }
    int counts[3] = {0, 0, 0};
    for (const auto& r : results) counts[static_cast<int>(r.outcome)]++;
    int failed = counts[0];
    // TAP allows the plan at the end, where the number of tests is known. The summary after it
    // gets a "# " in this mode to stay a comment.
    if (a.tap) std::printf("1..%d\n", tapNumber);
    std::printf("%s%d passed, %d failed", a.tap ? "# " : "", counts[1], failed);
    if (counts[2] > 0) std::printf(", %d pending", counts[2]);
    std::printf("\n");
    if (!a.coverage.empty()) {
        if (!WriteScriptCoverage(a.coverage, src, lineCounts, error)) {
            std::fprintf(stderr, "mrv test: %s\n", error.c_str());
            return kExitFailed;
        }
        std::printf("%scoverage: %s (genhtml %s -o coverage turns it into pages)\n", a.tap ? "# " : "",
                    a.coverage.c_str(), a.coverage.c_str());
    }
    if (!a.junit.empty() && !WriteJunit(a.junit, results)) {
        std::fprintf(stderr, "mrv test: cannot write %s\n", a.junit.c_str());
        return kExitFailed;
    }
    // A run without any result fails too, so a filter that matches no test or a folder without
    // test files does not look like success.
    return failed > 0 || results.empty() ? kExitFailed : 0;
}

}  // namespace

void AddTestCommand(CLI::App& app) {
    auto* cmd = app.add_subcommand(
        "test", "run game-script tests (describe/it in busted's style, luassert) on the virtual clock");
    // Shared with the callback, because the options write into these fields after this function
    // has returned.
    auto a = std::make_shared<TestArgs>();
    cmd->add_option("PATHS", a->paths,
                    "test files, or folders searched for *_test.lua and *_spec.lua (default: tests)");
    cmd->add_option("--src", a->src,
                    "the game's source folder, packed and its script bundles loaded first "
                    "(default: . when it holds AssetsPackage/)")
        ->check(CLI::ExistingDirectory);
    cmd->add_option("--filter", a->filter, "run only tests whose full name holds this text");
    cmd->add_option("--max-frames", a->maxFrames, "frames a test may take")
        ->capture_default_str()
        ->check(CLI::Range(1, 100000000));
    cmd->add_option("--max-seconds", a->maxSeconds, "seconds of game time a test may take")
        ->capture_default_str()
        ->check(CLI::Range(0.001, 1e6));
    cmd->add_option("--dt", a->dt, "seconds of game time per frame")
        ->capture_default_str()
        ->check(CLI::Range(1e-4, 10.0));
    cmd->add_flag("--tap", a->tap, "print TAP instead of one line per test");
    cmd->add_option("--junit", a->junit, "also write the results as JUnit XML to this file");
    cmd->add_flag("--verbose", a->verbose, "print the native stack frames of error lines");
    AddDebugOptions(cmd, a->debug);
    // --coverage [FILE]: a test folder or file right after it is taken as a path to test, not as FILE.
    auto coverageArg = std::make_shared<std::vector<std::string>>();
    // Takes no value or one. The value goes into a list of its own first, since only the callback
    // can tell whether it names a tracefile or something to test.
    auto* coverage =
        cmd->add_option("--coverage", *coverageArg,
                        "count the lines of the game's scripts that ran and write them as an lcov "
                        "tracefile (default lcov.info)")
            ->expected(0, 1)
            ->allow_extra_args(false);
    // An empty group keeps these options out of the help text while they still parse.
    cmd->add_option("--one", a->oneFile)->group("");  // the child process of one file
    cmd->add_option("--one-out", a->oneOut)->group("");
    cmd->add_option("--one-package", a->onePackage)->group("");
    cmd->add_option("--one-coverage", a->oneCoverage)->group("");
    cmd->add_option("--one-profile", a->oneProfile)->group("");
    cmd->add_option("--profile", a->profile,
                    "write a frame profile of each test file (Chrome trace-event JSON; with several files, "
                    "FILE's name gets the test file's: prof.json -> prof.route_test.json)");
    // Runs after parsing, so every path is known by then. "--coverage tests", where tests is a
    // folder, adds it to the paths and keeps lcov.info; "--coverage out.info" changes the
    // tracefile instead.
    cmd->callback([a, coverage, coverageArg] {
        if (coverage->count() > 0) {
            a->coverage = "lcov.info";
            std::error_code ec;
            for (const std::string& v : *coverageArg) {
                if (v.empty()) continue;  // --coverage alone
                if (fs::is_directory(v, ec) || v.ends_with(".lua"))
                    a->paths.push_back(v);
                else
                    a->coverage = v;
            }
        }
        int code = RunTests(*a);
        // The exception carries the exit code out through CLI11; returning normally means success.
        if (code != 0) throw CLI::RuntimeError(code);
    });
}

}  // namespace mrv::app
