#pragma once
// The engine log: information, warning, error and exception lines, each with a stack-trace text, delivered
// to the terminal/log-file sink and to every subscriber of the log-message event.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

// Numbering matches what the log console stores.
enum class LogType : int { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

using LogCallback = std::function<void(const std::string& condition, const std::string& stackTrace, LogType)>;

class Debug {
  public:
    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
    static void LogException(std::string_view message);
    static void LogAssertion(std::string_view message);
    static void Write(LogType type, std::string_view message, std::string_view stackTrace = {});

    // Log-message event. Subscribers run on the thread that logged; they may log again (the event is
    // re-entrant: guarding against loops is the subscriber's business).
    static uint64_t AddLogListener(LogCallback cb);
    static void RemoveLogListener(uint64_t id);

    // Terminal sink: on by default; the file sink appends every line to the given file when set.
    static void SetConsoleOutput(bool on);
    static void SetLogFile(const std::string& path);
    // Lines below this level are not printed on the terminal (still delivered to listeners).
    static void SetConsoleMinimum(LogType type);

    // The main thread (the engine's; set by each new World, else the thread that started the program).
    static void SetMainThread();
    static bool IsMainThread();

    // A short textual stack trace of the caller, one frame per line.
    static std::string CaptureStackTrace(int skip = 1);
};

}  // namespace engine
