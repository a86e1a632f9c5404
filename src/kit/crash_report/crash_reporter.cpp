/*
 * Writes a text report when the process gets one of five fatal signals or reaches std::terminate,
 * then lets it die. Start has to come first: it fills the fixed buffers, prepares the stack
 * tracing and installs OnSignal, and until it has succeeded EnableExceptionHandler does nothing.
 * Both handlers share g_reporting, so one of them at most writes a report, and both use the same
 * helpers for the file, its header and the stack.
 */
#include "kit/crash_report/crash_reporter.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <typeinfo>

namespace kit {
namespace {

// Everything the signal path needs is prepared in fixed buffers beforehand: no allocation there.
char g_appId[128];
char g_folder[1024];
std::atomic<bool> g_started{false};
// Set by the first handler to arrive and never cleared, so a fault during reporting doesn't begin
// another report.
std::atomic<bool> g_reporting{false};
const int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// Spare stack for OnSignal: after an overflow the normal one has no room left to run a handler.
alignas(16) char g_altStack[64 * 1024];

// write may take just part of the data, so the loop goes on from where it stopped. An error or a
// result of 0 ends it, leaving the report short instead of looping forever.
void WriteAll(int fd, const char* s, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, s, n);
        if (w <= 0) return;
        s += w;
        n -= static_cast<size_t>(w);
    }
}
void WriteStr(int fd, const char* s) {
    WriteAll(fd, s, std::strlen(s));
}

// Decimal text of v into buf (at least 24 bytes); returns buf.
char* ToDec(long long v, char* buf) {
    char tmp[24];
    int n = 0;
    bool neg = v < 0;
    // Negating as unsigned also works for the smallest long long, whose positive value doesn't fit
    // the signed type.
    unsigned long long u =
        neg ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    // Digits come out last first: 120 is stored as 0, 2, 1 and copied back in reverse. Testing u
    // at the end gives zero its one digit.
    do {
        tmp[n++] = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u && n < 22);
    int k = 0;
    if (neg) buf[k++] = '-';
    while (n) buf[k++] = tmp[--n];
    buf[k] = 0;
    return buf;
}

const char* SignalName(int sig) {
    switch (sig) {
        case SIGSEGV:
            return "SIGSEGV";
        case SIGBUS:
            return "SIGBUS";
        case SIGFPE:
            return "SIGFPE";
        case SIGILL:
            return "SIGILL";
        case SIGABRT:
            return "SIGABRT";
        default:
            return "signal";
    }
}

// Opens a new report file; async-signal-safe.
int OpenReport() {
    char path[1200];
    char num[24];
    path[0] = 0;
    size_t len = 0;
    // Text that doesn't fit is cut, with one byte kept for the closing zero.
    auto append = [&](const char* s) {
        size_t n = std::strlen(s);
        if (len + n >= sizeof path) n = sizeof path - 1 - len;
        std::memcpy(path + len, s, n);
        len += n;
        path[len] = 0;
    };
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    append(g_folder);
    append("/");
    // After the prefix come the seconds and the process id: 1700000000 and 42 give
    // "1700000000_42.txt".
    append(CrashReporter::kFilePrefix);
    append(ToDec(ts.tv_sec, num));
    append("_");
    append(ToDec(getpid(), num));
    append(".txt");
    return ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

void WriteHeader(int fd, const char* kind) {
    char num[24];
    WriteStr(fd, "crash report\napp id: ");
    WriteStr(fd, g_appId);
    WriteStr(fd, "\npid: ");
    WriteStr(fd, ToDec(getpid(), num));
    WriteStr(fd, "\nkind: ");
    WriteStr(fd, kind);
    WriteStr(fd, "\n");
}

void WriteStack(int fd) {
    void* frames[64];
    int n = backtrace(frames, 64);
    WriteStr(fd, "stack trace:\n");
    backtrace_symbols_fd(frames, n, fd);  // writes straight to the file, no allocation
}

void OnSignal(int sig, siginfo_t* info, void*) {
    if (!g_reporting.exchange(true)) {
        int fd = OpenReport();
        if (fd >= 0) {
            char num[24];
            WriteHeader(fd, "signal");
            WriteStr(fd, "signal: ");
            WriteStr(fd, ToDec(sig, num));
            WriteStr(fd, " (");
            WriteStr(fd, SignalName(sig));
            WriteStr(fd, ")\naddress: ");
            // ToDec writes decimal, so the address isn't in the usual hexadecimal, and one in the
            // upper half of the range shows as negative.
            WriteStr(
                fd, ToDec(static_cast<long long>(reinterpret_cast<uintptr_t>(info ? info->si_addr : nullptr)),
                          num));
            WriteStr(fd, "\n");
            WriteStack(fd);
            ::close(fd);
        }
    }
    // Die by the same signal, with the default action (SA_RESETHAND restored it).
    signal(sig, SIG_DFL);
    // The signal is blocked while its handler runs, so this one is delivered on return, and the
    // parent process sees the original signal as the cause of death.
    raise(sig);
}

void OnTerminate() {
    if (!g_reporting.exchange(true)) {
        // Unlike OnSignal, this runs as an ordinary function call, which is why it can use
        // std::string.
        std::string what = "unknown exception";
        if (std::exception_ptr e = std::current_exception()) {
            try {
                // Rethrowing is how the stored exception's type and text are reached; the
                // catch-all keeps other types from escaping the handler.
                std::rethrow_exception(e);
            } catch (const std::exception& ex) {
                what = std::string(typeid(ex).name()) + ": " + ex.what();
            } catch (...) {
                what = "non-standard exception";
            }
        } else {
            what = "std::terminate without an exception";
        }
        int fd = OpenReport();
        if (fd >= 0) {
            WriteHeader(fd, "uncaught exception");
            WriteStr(fd, "exception: ");
            WriteAll(fd, what.data(), what.size());
            WriteStr(fd, "\n");
            WriteStack(fd);
            ::close(fd);
        }
    }
    // abort raises SIGABRT, which Start has hooked; restoring the default action keeps OnSignal
    // out of it.
    signal(SIGABRT, SIG_DFL);
    std::abort();
}

void CopyTo(char* dst, size_t cap, const std::string& s) {
    // Longer text is cut to cap - 1 bytes, so at most 127 bytes of the app id are kept.
    size_t n = std::min(s.size(), cap - 1);
    std::memcpy(dst, s.data(), n);
    dst[n] = 0;
}

}  // namespace

bool CrashReporter::Start(const std::string& appId, const std::string& reportFolder) {
    // A folder of 960 bytes or more is refused, not cut, since a shortened path would name another
    // place.
    if (appId.empty() || reportFolder.empty() || reportFolder.size() >= sizeof g_folder - 64) return false;
    std::error_code ec;
    std::filesystem::create_directories(reportFolder, ec);
    // The result of the creation isn't examined; this check decides, so a folder that already
    // existed is accepted.
    if (!std::filesystem::is_directory(reportFolder, ec)) return false;
    CopyTo(g_appId, sizeof g_appId, appId);
    CopyTo(g_folder, sizeof g_folder, reportFolder);
    // The first backtrace() call loads the unwinder (allocates); do it now, not in the handler.
    void* warm[4];
    // The result is unused; the call matters for its side effect alone.
    backtrace(warm, 4);
    stack_t ss{};
    ss.ss_sp = g_altStack;
    ss.ss_size = sizeof g_altStack;
    sigaltstack(&ss, nullptr);  // stack overflows still get a report
    struct sigaction sa {};
    sa.sa_sigaction = &OnSignal;
    // SA_SIGINFO supplies the fault address, SA_ONSTACK moves the handler to g_altStack, and
    // SA_RESETHAND drops the handler once it has been entered.
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&sa.sa_mask);
    for (int sig : kSignals) sigaction(sig, &sa, nullptr);
    // Set last, so a true value means that the buffers and handlers are in place.
    g_started = true;
    return true;
}

void CrashReporter::EnableExceptionHandler() {
    if (g_started) std::set_terminate(&OnTerminate);
}

bool CrashReporter::IsStarted() {
    return g_started;
}

std::string CrashReporter::ReportFolder() {
    return g_started ? std::string(g_folder) : std::string();
}

}  // namespace kit
