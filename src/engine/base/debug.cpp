/*
 * Sends each log line to the terminal, to an optional file and to the subscribed listeners. The
 * named entry points all end in Write, which prints under the lock on the shared state, copies the
 * listener list and calls the listeners once the lock is released. The error-like ones first
 * capture a stack trace for the listeners; neither the terminal nor the file prints it. The id of
 * the main thread is kept apart, in an atomic.
 */
#include "engine/base/debug.h"

#include <execinfo.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {
namespace {

struct Listener {
    uint64_t id;
    LogCallback cb;
};

// The process-wide log: the one piece of engine state that every thread may reach.
struct LogState {
    std::recursive_mutex mutex;
    std::vector<Listener> listeners;
    uint64_t nextId = 1;
    bool console = true;
    int consoleMin = static_cast<int>(LogType::Log);
    std::ofstream file;
};

// Built on first use, so code that logs while other globals are still being constructed finds a
// ready log.
LogState& State() {
    static LogState s;
    return s;
}

const char* Prefix(LogType t) {
    switch (t) {
        case LogType::Error:
            return "[error] ";
        case LogType::Assert:
            return "[assert] ";
        case LogType::Warning:
            return "[warning] ";
        case LogType::Exception:
            return "[exception] ";
        default:
            return "";
    }
}

// Lower number = more severe, except that Log(3) is the least and Exception(4) is severe.
int Severity(LogType t) {
    switch (t) {
        case LogType::Log:
            return 0;
        case LogType::Warning:
            return 1;
        default:
            return 2;
    }
}

}  // namespace

void Debug::Log(std::string_view m) {
    Write(LogType::Log, m);
}
void Debug::LogWarning(std::string_view m) {
    Write(LogType::Warning, m);
}
void Debug::LogError(std::string_view m) {
    // Skipping 2 frames drops CaptureStackTrace and this function, so the trace starts at whoever
    // reported the error, unless the calls were inlined.
    Write(LogType::Error, m, CaptureStackTrace(2));
}
void Debug::LogException(std::string_view m) {
    Write(LogType::Exception, m, CaptureStackTrace(2));
}
void Debug::LogAssertion(std::string_view m) {
    Write(LogType::Assert, m, CaptureStackTrace(2));
}

void Debug::Write(LogType type, std::string_view message, std::string_view stackTrace) {
    LogState& s = State();
    std::vector<Listener> listeners;
    {
        std::lock_guard lock(s.mutex);
        // A larger severity is worse: Log is 0, Warning 1, the others 2. With a minimum of
        // Warning, plain lines (0) are held back from the terminal, while the file below still
        // gets them.
        if (s.console && Severity(type) >= Severity(static_cast<LogType>(s.consoleMin))) {
            FILE* out = Severity(type) >= 1 ? stderr : stdout;
            std::fprintf(out, "%s%.*s\n", Prefix(type), static_cast<int>(message.size()), message.data());
            std::fflush(out);
        }
        if (s.file.is_open()) {
            s.file << Prefix(type) << message << '\n';
            s.file.flush();
        }
        // The copy fixes who hears this message: a listener added or removed by a callback changes
        // the next message, not this round.
        listeners = s.listeners;
    }
    // Listeners run outside the lock so that they may log or unsubscribe.
    const std::string cond(message), trace(stackTrace);
    for (const auto& l : listeners) l.cb(cond, trace, type);
}

uint64_t Debug::AddLogListener(LogCallback cb) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    uint64_t id = s.nextId++;
    s.listeners.push_back({id, std::move(cb)});
    return id;
}

void Debug::RemoveLogListener(uint64_t id) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.listeners, [id](const Listener& l) { return l.id == id; });
}

void Debug::SetConsoleOutput(bool on) {
    std::lock_guard lock(State().mutex);
    State().console = on;
}

void Debug::SetConsoleMinimum(LogType type) {
    std::lock_guard lock(State().mutex);
    State().consoleMin = static_cast<int>(type);
}

void Debug::SetLogFile(const std::string& path) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file.is_open()) s.file.close();
    // Appending keeps what earlier runs wrote; an empty path just leaves the file sink closed.
    if (!path.empty()) s.file.open(path, std::ios::app);
}

namespace {
std::atomic<std::thread::id> g_mainThread{std::this_thread::get_id()};
}

void Debug::SetMainThread() {
    g_mainThread.store(std::this_thread::get_id());
}
bool Debug::IsMainThread() {
    return g_mainThread.load() == std::this_thread::get_id();
}

std::string Debug::CaptureStackTrace(int skip) {
    void* frames[48];
    int n = backtrace(frames, 48);
    char** names = backtrace_symbols(frames, n);
    std::string out;
    // When no symbol names could be had, names is null and the result is an empty string.
    for (int i = skip; i < n && names; ++i) {
        out += names[i];
        out += '\n';
    }
    // backtrace_symbols allocates the array and its texts as one block, so this single free
    // releases them all and the strings must not be freed one by one.
    std::free(names);
    return out;
}

}  // namespace engine
