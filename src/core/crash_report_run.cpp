/*
 * On start, launches the crash reporter with the configured id and hooks exceptions only once that
 * has succeeded; a failed start is logged and leaves the hook off. The folder is worked out anew
 * on each call.
 */
#include "core/crash_report_run.h"

#include "core/build_settings.h"
#include "core/logger.h"
#include "engine/app/application.h"
#include "kit/crash_report/crash_reporter.h"

std::string CrashReportRun::ReportFolder() {
    return engine::Application::persistentDataPath() + "/crash_reports";
}

void CrashReportRun::Start() {
    std::string id = mrv::BuildSettings::GetString("crash_report_id");
    if (!kit::CrashReporter::Start(id, ReportFolder())) {
        Logger::LogError("CrashReportRun: the crash reporter could not start (id '{0}', folder {1})", id,
                         ReportFolder());
        return;
    }
    kit::CrashReporter::EnableExceptionHandler();
}
