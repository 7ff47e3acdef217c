// Writes a report file whole: into a temporary file beside it, renamed into
// place, so that a report is never left half written; through a link, the
// file it leads to; into a pipe or a device (/dev/stdout), straight. A
// failure names the file and the reason.
#pragma once

#include <string>

namespace eval {

// Throws common::Exception when the file cannot be written.
void writeReportFile(const std::string& diskPath, const std::string& contents);

}  // namespace eval
