#pragma once
// Starts the crash reporter when the component starts: the application's crash-report id (setting
// "crash_report_id"), reports into "<data folder>/crash_reports", uncaught exceptions included.
#include "engine/scene/behaviour.h"

class CrashReportRun : public engine::Behaviour {
  public:
    // The folder the reports go to for the current data folder.
    static std::string ReportFolder();

  protected:
    void Start() override;
};
