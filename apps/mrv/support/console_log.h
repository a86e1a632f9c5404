#pragma once
// The terminal side of the engine log for the commands that run the host: each line printed once (the
// log helper's report copy of an error is not printed again), native stack frames only when asked, runs
// of identical lines folded into "… repeated N times", and the Lua errors that reached the host counted.
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

#include "engine/base/debug.h"

namespace mrv::app {

class ConsoleLog {
  public:
    // Takes over the terminal from the engine's own sink for its lifetime.
    explicit ConsoleLog(bool verbose, FILE* out = stdout, FILE* err = stderr);
    // Information lines are dropped (warnings and errors still print).
    void DropInformation(bool drop) { dropInfo_ = drop; }
    ~ConsoleLog();
    ConsoleLog(const ConsoleLog&) = delete;
    ConsoleLog& operator=(const ConsoleLog&) = delete;

    // Called once, on the logging thread, for the first Lua error that reached the host.
    void OnFirstScriptError(std::function<void()> cb) { onScriptError_ = std::move(cb); }
    int scriptErrors() const;
    // Says once, naming `command`, which update server did not answer and how to point the host elsewhere.
    void HintUpdateAddress(const std::string& command) { updateHintFor_ = command; }
    // Prints the fold count of the last line, if any.
    void Flush();

    // Whether a logged error is a Lua error that the host caught and logged (a failed statement, a
    // script callback that raised): its text carries the Lua traceback.
    static bool IsScriptError(const std::string& message);

  private:
    void Line(const std::string& message, const std::string& trace, engine::LogType type);
    void FlushLocked();

    bool verbose_;
    bool dropInfo_ = false;
    FILE* out_;
    FILE* err_;
    uint64_t listener_ = 0;
    mutable std::mutex mutex_;
    std::string lastKey_;
    FILE* lastStream_ = nullptr;
    long repeats_ = 0;
    std::deque<std::string> echoes_;  // report copies still to come: "message \n trace"
    int scriptErrors_ = 0;
    std::function<void()> onScriptError_;
    std::string updateHintFor_;
};

}  // namespace mrv::app
