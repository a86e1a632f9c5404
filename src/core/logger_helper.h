#pragma once
// Carries log lines from any thread to the main thread, and turns every error the engine reports into a
// Logger error (with its report line).
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "core/mono_singleton.h"
#include "engine/base/debug.h"

class LoggerHelper : public MonoSingleton<LoggerHelper> {
  public:
    enum LOG_TYPE : int32_t { LOG = 0, LOG_ERR = 1 };
    struct log_info {
        LOG_TYPE type = LOG;
        std::string msg;
    };

    LoggerHelper();

    // Any thread: queues the entry for the next frame's drain.
    void LogToMainThread(LOG_TYPE type, std::string msg);
    // The engine log-message event handler.
    void LogHandler(const std::string& condition, const std::string& stackTrace, engine::LogType type);
    // Called every second once initialised.
    void CheckReport();
    void Dispose() override;

    // Entries waiting for the drain (tests, diagnostics).
    size_t PendingCount() const;

    // Report lines kept in memory at most (the oldest go first).
    static constexpr size_t kMaxReportLines = 1000;

  protected:
    void Init() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void Unhook();

    std::vector<log_info> logList;
    std::vector<log_info> tmpLogList;
    mutable std::mutex logListLock;  // the lock of logList
    uint64_t listener_ = 0;
};
