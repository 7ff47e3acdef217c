// Writes a report file whole; a failure names the file and the reason.
#pragma once

#include <string>

namespace eval {

// Throws platform::Exception when the file cannot be written.
void writeReportFile(const std::string& diskPath, const std::string& contents);

}  // namespace eval
