#pragma once
// The crash reporter: once started with the application's crash-report id, a fatal signal (SIGSEGV,
// SIGBUS, SIGFPE, SIGILL, SIGABRT) writes a report with a stack trace into the report folder, then the
// process dies by the same signal. With the exception handler enabled, an uncaught C++ exception
// (std::terminate) writes a report with the exception's text first.
#include <string>

namespace kit {

class CrashReporter {
  public:
    // Installs the signal handlers. `reportFolder` is created when missing. Returns false (nothing
    // installed) when the folder cannot be made or the arguments are empty. Calling again replaces the id
    // and folder.
    static bool Start(const std::string& appId, const std::string& reportFolder);
    // Also report uncaught exceptions (std::set_terminate).
    static void EnableExceptionHandler();
    static bool IsStarted();
    static std::string ReportFolder();
    // Report files are named "crash_<unix seconds>_<pid>.txt".
    static constexpr const char* kFilePrefix = "crash_";
};

}  // namespace kit
