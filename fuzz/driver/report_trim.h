#pragma once
// The host trims the logger's report list once a frame (LoggerHelper::CheckReport); a harness has no
// frames, so every input that logs an error would grow it for the whole run. One of these per input
// empties it on the way out.
#include "core/logger.h"

struct ReportListTrim {
    ReportListTrim() = default;
    ReportListTrim(const ReportListTrim&) = delete;
    ReportListTrim& operator=(const ReportListTrim&) = delete;
    ~ReportListTrim() { Logger::m_errorList.clear(); }
};
