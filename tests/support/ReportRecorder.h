// Collects the standard error reports of a test instead of showing a box.
#pragma once

#include <string>
#include <vector>

#include "platform/ErrorReport.h"

struct ReportRecorder {
  struct Report {
    std::string title, message;
  };
  std::vector<Report> reports;

  ReportRecorder() {
    platform::SetErrorReportHandler([this](const std::string& title, const std::string& message) {
      reports.push_back({title, message});
    });
  }
  ~ReportRecorder() { platform::SetErrorReportHandler({}); }
  ReportRecorder(const ReportRecorder&) = delete;
  ReportRecorder& operator=(const ReportRecorder&) = delete;
};
