// The crash reporter in a child process: a fatal signal or an uncaught exception leaves a report file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>

#include "kit/crash_report/crash_reporter.h"

namespace fs = std::filesystem;

namespace {

struct Outcome {
    int signal = 0;
    std::string report;
    int reports = 0;
};

// The child must not return into the test framework: it catches exceptions thrown by a test body, so a
// throw there would never be uncaught. A noexcept boundary makes an escaping exception reach
// std::terminate exactly as it does in the host's own frames.
void RunUncaught(const std::function<void()>& crash) noexcept {
    crash();
}

// Runs `crash` in a forked child with the reporter started; returns how it died and the report.
Outcome RunChild(const std::function<void()>& crash, bool exceptions) {
    fs::path dir = fs::temp_directory_path() /
                   ("mrv_crash_" + std::to_string(getpid()) + "_" + std::to_string(std::rand()));
    fs::remove_all(dir);
    pid_t pid = fork();
    if (pid == 0) {
        if (!kit::CrashReporter::Start("test-app-id", (dir / "reports").string())) _exit(3);
        if (exceptions) kit::CrashReporter::EnableExceptionHandler();
        RunUncaught(crash);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    Outcome out;
    if (WIFSIGNALED(status)) out.signal = WTERMSIG(status);
    std::error_code ec;
    for (auto& e : fs::directory_iterator(dir / "reports", ec)) {
        ++out.reports;
        EXPECT_EQ(e.path().filename().string().rfind(kit::CrashReporter::kFilePrefix, 0), 0u);
        std::ifstream in(e.path());
        std::stringstream ss;
        ss << in.rdbuf();
        out.report = ss.str();
    }
    fs::remove_all(dir);
    return out;
}

TEST(CrashReporter, FatalSignalsWriteOneReportAndStillKill) {
    struct Case {
        int sig;
        const char* name;
    };
    for (Case c : {Case{SIGSEGV, "SIGSEGV"}, Case{SIGABRT, "SIGABRT"}, Case{SIGFPE, "SIGFPE"}}) {
        Outcome o = RunChild([&] { raise(c.sig); }, false);
        EXPECT_EQ(o.signal, c.sig) << c.name;
        ASSERT_EQ(o.reports, 1) << c.name;
        EXPECT_NE(o.report.find("app id: test-app-id"), std::string::npos);
        EXPECT_NE(o.report.find(std::string("(") + c.name + ")"), std::string::npos);
        EXPECT_NE(o.report.find("stack trace:\n"), std::string::npos);
        EXPECT_GT(std::count(o.report.begin(), o.report.end(), '\n'), 8) << o.report;
    }
}

TEST(CrashReporter, UncaughtExceptionIsReportedWithItsText) {
    Outcome o = RunChild([] { throw std::runtime_error("lost the map"); }, true);
    EXPECT_EQ(o.signal, SIGABRT);
    ASSERT_EQ(o.reports, 1);  // the abort that follows does not add a second report
    EXPECT_NE(o.report.find("kind: uncaught exception"), std::string::npos);
    EXPECT_NE(o.report.find("lost the map"), std::string::npos);
    EXPECT_NE(o.report.find("stack trace:"), std::string::npos);
}

TEST(CrashReporter, RefusesBadArguments) {
    EXPECT_FALSE(kit::CrashReporter::Start("", "/tmp"));
    EXPECT_FALSE(kit::CrashReporter::Start("id", ""));
    EXPECT_FALSE(kit::CrashReporter::Start("id", "/proc/mrv-cannot-create"));
    EXPECT_FALSE(kit::CrashReporter::IsStarted());
}

}  // namespace
