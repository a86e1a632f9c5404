#include "core/logger_helper.h"

#include <algorithm>

#include "core/logger.h"
#include "engine/app/application.h"

namespace {

// The helper the logger's queue goes to. Guarded so that a worker never reaches a helper being torn down.
std::mutex g_liveLock;
LoggerHelper* g_live = nullptr;

void QueueFromAnyThread(int type, std::string msg) {
    std::lock_guard lock(g_liveLock);
    if (g_live) {
        g_live->LogToMainThread(type == 1 ? LoggerHelper::LOG_ERR : LoggerHelper::LOG, std::move(msg));
    } else if (type == 1) {
        engine::Debug::LogError(msg);  // no helper: error lines must not be lost
    }
}

// Held while the handler runs: the error line it writes comes back through the same event.
thread_local bool t_inHandler = false;

}  // namespace

LoggerHelper::LoggerHelper() {
    logList.reserve(100);
    tmpLogList.reserve(100);
}

void LoggerHelper::Init() {
    {
        std::lock_guard lock(g_liveLock);
        g_live = this;
    }
    Logger::SetMainThreadSink(&QueueFromAnyThread);
    if (engine::Application::isEditor()) return;
    if (listener_ == 0) {
        auto self = SelfRef<LoggerHelper>();
        listener_ = engine::Debug::AddLogListener([self](const std::string& c, const std::string& s,
                                                         engine::LogType t) { self->LogHandler(c, s, t); });
    }
    InvokeRepeating(
        "CheckReport", [this] { CheckReport(); }, 1.0f, 1.0f);
}

void LoggerHelper::LogToMainThread(LOG_TYPE type, std::string msg) {
    std::lock_guard lock(logListLock);
    logList.push_back({type, std::move(msg)});
}

void LoggerHelper::LogHandler(const std::string& condition, const std::string& stackTrace,
                              engine::LogType type) {
    if (engine::Application::isEditor() || t_inHandler) return;
    if (type != engine::LogType::Error && type != engine::LogType::Assert &&
        type != engine::LogType::Exception)
        return;
    std::string text = condition + " \n" + stackTrace;
    if (!engine::Debug::IsMainThread()) {
        // The report list is main-thread state: errors logged on workers wait for the next drain.
        LogToMainThread(LOG_ERR, std::move(text));
        return;
    }
    t_inHandler = true;
    Logger::LogErrorText(text);
    t_inHandler = false;
}

void LoggerHelper::CheckReport() {
    // Report lines are not sent anywhere; keep the most recent ones only so that a long run stays bounded.
    auto& list = Logger::m_errorList;
    if (list.size() > kMaxReportLines) list.erase(list.begin(), list.end() - kMaxReportLines);
}

void LoggerHelper::Update() {
    {
        std::lock_guard lock(logListLock);
        if (!logList.empty()) {
            tmpLogList.clear();
            tmpLogList.insert(tmpLogList.end(), logList.begin(), logList.end());
            logList.clear();
        }
    }
    for (const auto& e : tmpLogList)
        if (e.type == LOG_ERR) Logger::LogErrorText(e.msg);
    tmpLogList.clear();
}

size_t LoggerHelper::PendingCount() const {
    std::lock_guard lock(logListLock);
    return logList.size();
}

void LoggerHelper::Dispose() {
    {
        std::lock_guard lock(logListLock);
        logList.clear();
    }
    tmpLogList.clear();
    MonoSingleton<LoggerHelper>::Dispose();
}

void LoggerHelper::Unhook() {
    {
        std::lock_guard lock(g_liveLock);
        if (g_live == this) {
            g_live = nullptr;
            Logger::SetMainThreadSink(nullptr);
        }
    }
    if (listener_ != 0) {
        engine::Debug::RemoveLogListener(listener_);
        listener_ = 0;
    }
}

void LoggerHelper::OnDestroy() {
    Unhook();
    MonoSingleton<LoggerHelper>::OnDestroy();
}
