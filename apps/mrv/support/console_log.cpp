/*
 * Receives each engine log message through a listener and prints it under one mutex. Line filters
 * in a fixed order: report copies go first, then script errors are counted, dropped information is
 * skipped, repeats are folded, and only then is text written. The fold state must be flushed
 * before other output for the count to appear in its place.
 */
#include "apps/mrv/support/console_log.h"

#include <algorithm>

namespace mrv::app {

namespace {

const char* Prefix(engine::LogType t) {
    switch (t) {
        case engine::LogType::Error:
            return "[error] ";
        case engine::LogType::Assert:
            return "[assert] ";
        case engine::LogType::Warning:
            return "[warning] ";
        case engine::LogType::Exception:
            return "[exception] ";
        default:
            return "";
    }
}

bool IsErrorType(engine::LogType t) {
    return t == engine::LogType::Error || t == engine::LogType::Exception || t == engine::LogType::Assert;
}

constexpr std::size_t kMaxEchoes = 64;
// The updater's error line when the update server gives no target version (the address follows).
constexpr const char* kUnreachable = "target version fetch failed: ";

}  // namespace

ConsoleLog::ConsoleLog(bool verbose, FILE* out, FILE* err) : verbose_(verbose), out_(out), err_(err) {
    engine::Debug::SetConsoleOutput(false);
    listener_ = engine::Debug::AddLogListener(
        [this](const std::string& m, const std::string& t, engine::LogType type) { Line(m, t, type); });
}

ConsoleLog::~ConsoleLog() {
    // The listener goes first so that the flush is the last output here, and the engine's own sink
    // comes back only after it.
    engine::Debug::RemoveLogListener(listener_);
    Flush();
    engine::Debug::SetConsoleOutput(true);
}

bool ConsoleLog::IsScriptError(const std::string& message) {
    return message.rfind("SafeDoString Error : ", 0) == 0 ||
           message.find("stack traceback:") != std::string::npos;
}

int ConsoleLog::scriptErrors() const {
    std::lock_guard lock(mutex_);
    return scriptErrors_;
}

void ConsoleLog::Flush() {
    std::lock_guard lock(mutex_);
    FlushLocked();
    // Forgetting the last line makes an identical one print in full again, since other output may
    // now stand between them.
    lastKey_.clear();
}

// The caller must hold the mutex, which is not recursive.
void ConsoleLog::FlushLocked() {
    if (repeats_ > 0 && lastStream_) {
        std::fprintf(lastStream_, "\u2026 repeated %ld times\n", repeats_);
        std::fflush(lastStream_);
    }
    repeats_ = 0;
}

void ConsoleLog::Line(const std::string& message, const std::string& trace, engine::LogType type) {
    // The callback is copied out here and run after the lock is released, so it may itself call
    // scriptErrors, Flush or log without deadlocking.
    std::function<void()> first;
    {
        std::lock_guard lock(mutex_);
        if (IsErrorType(type)) {
            // The log helper files every error again as "message \n trace" for its reports.
            auto echo = std::find(echoes_.begin(), echoes_.end(), message);
            // After "boom" with the trace "at f", the text "boom \nat f" is awaited; when it
            // arrives it is removed and neither printed nor counted.
            if (echo != echoes_.end()) {
                echoes_.erase(echo);
                return;
            }
            echoes_.push_back(message + " \n" + trace);
            // Copies that never arrive would pile up, so the oldest is forgotten beyond the limit.
            if (echoes_.size() > kMaxEchoes) echoes_.pop_front();
            if (IsScriptError(message) && scriptErrors_++ == 0) first = onScriptError_;
        }
        if (dropInfo_ && type == engine::LogType::Log) return;
        FILE* stream = IsErrorType(type) || type == engine::LogType::Warning ? err_ : out_;
        std::string key = std::string(Prefix(type)) + message;
        // The trace is not compared, so equal messages with different traces fold too. Three equal
        // lines print once, and the count later reads 2.
        if (key == lastKey_ && stream == lastStream_) {
            ++repeats_;
            return;
        }
        FlushLocked();
        lastKey_ = key;
        lastStream_ = stream;
        std::fprintf(stream, "%s\n", key.c_str());
        if (verbose_ && !trace.empty()) {
            std::size_t start = 0;
            while (start < trace.size()) {
                std::size_t nl = trace.find('\n', start);
                if (nl == std::string::npos) nl = trace.size();
                std::fprintf(stream, "    %.*s\n", static_cast<int>(nl - start), trace.data() + start);
                start = nl + 1;
            }
        }
        std::fflush(stream);
        if (!updateHintFor_.empty() && message.rfind(kUnreachable, 0) == 0) {
            // Once: the launcher retries an unreachable update server without end.
            std::string url = message.substr(std::string(kUnreachable).size());
            // The address ends at the first space; without one the whole rest is taken.
            url = url.substr(0, url.find(' '));
            std::fprintf(err_,
                         "mrv %s: the update server %s does not answer and the launcher retries it without "
                         "end; point the game at another with --settings FILE (key launcher_res_url, see "
                         "docs/settings.md), or run a source folder with --src DIR and its own server\n",
                         updateHintFor_.c_str(), url.c_str());
            std::fflush(err_);
            updateHintFor_.clear();
        }
    }
    if (first) first();
}

}  // namespace mrv::app
