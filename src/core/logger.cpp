/*
 * Sends host log lines to engine::Debug; LogErrorText also stores a report line in m_errorList.
 * The static identity fields are read when a report is built, so a later change does not alter
 * earlier reports. Queued lines go through QueueToMainThread to a sink that can be swapped at run
 * time.
 */
#include "core/logger.h"

#include <atomic>
#include <chrono>
#include <ctime>

#include "core/build_settings.h"
#include "engine/app/application.h"
#include "engine/base/debug.h"

std::vector<std::string> Logger::m_errorList;
std::string Logger::clientVerstion;
std::string Logger::loginUid;
std::string Logger::localIP;
std::string Logger::platName;
std::string Logger::sceneName = "Launch";
std::string Logger::DEBUG_BUILD_VER = mrv::BuildSettings::GetString("build_label");
std::string Logger::platChannel = "outnet";

namespace {
std::atomic<Logger::QueueSink> g_sink{nullptr};

std::string NowText() {
    // Local date and time in the default text form, e.g. "12/23/2026 3:42:35 AM".
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    // Hours 0 and 12 both show as 12: 0 gives 12 AM, 15 gives 3 PM.
    int hour12 = tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d/%d/%d %d:%02d:%02d %s", tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900,
                  hour12, tm.tm_min, tm.tm_sec, tm.tm_hour < 12 ? "AM" : "PM");
    return buf;
}
}  // namespace

void Logger::LogText(std::string_view text) {
    engine::Debug::Log(NowText() + " -- " + std::string(text));
}

void Logger::LogObjectText(std::string_view text) {
    engine::Debug::Log(text);
}

void Logger::LogWarningText(std::string_view text) {
    engine::Debug::LogWarning(text);
}

void Logger::LogErrorText(std::string_view text) {
    engine::Debug::LogError(text);
    const std::string device =
        engine::Application::deviceModel() + "/" + engine::Application::deviceUniqueIdentifier();
    std::string report = engine::Format(
        "clientversion:{0} uid: {1} device:{2} ip:{3} platname:{4} platChannel:{5} scenename:{6} "
        "debug_build_ver:{7} \n {8} ",
        clientVerstion, loginUid, device, localIP, platName, platChannel, sceneName, DEBUG_BUILD_VER, text);
    // The list has no lock, so this belongs on the main thread; LoggerHelper::CheckReport trims
    // the list.
    if (!report.empty()) m_errorList.push_back(std::move(report));
}

void Logger::LogStackTrace(std::string_view str) {
    std::string text(str);
    text += "\r\n";
    // Each frame as "<file> <method>"; symbol names carry no file, so the file part stays empty.
    std::string trace = engine::Debug::CaptureStackTrace(2);
    size_t start = 0;
    while (start < trace.size()) {
        size_t nl = trace.find('\n', start);
        // A last frame without a newline still counts; start then passes the size and ends the
        // loop.
        if (nl == std::string::npos) nl = trace.size();
        text += engine::Format("{0} {1}\r\n", "", trace.substr(start, nl - start));
        start = nl + 1;
    }
    LogErrorText(text);
}

void Logger::SetMainThreadSink(QueueSink sink) {
    g_sink.store(sink);
}

void Logger::QueueToMainThread(int type, std::string msg) {
    // The sink is loaded once, so clearing it from another thread cannot make it null between test
    // and call. With no sink, lines of a type other than 1 are dropped.
    if (QueueSink sink = g_sink.load()) {
        sink(type, std::move(msg));
    } else if (type == 1) {
        engine::Debug::LogError(msg);
    }
}
