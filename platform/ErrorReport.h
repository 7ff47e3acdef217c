// The application's standard error report: one modal box with a stop icon
// and a single OK button. Tests replace the box through a handler.
#pragma once

#include <functional>
#include <string>

namespace platform {

// The message as the report shows it: a full stop is added when its last
// character (the first byte of a double-byte one) sorts after ".".
std::string MessageWithFullStop(const std::string& gbkMessage);

// Shows the report; title and message are GBK.
void ShowErrorReport(const std::string& title, const std::string& message);

using ErrorReportHandler =
    std::function<void(const std::string& title, const std::string& message)>;

// Replaces the message box (an empty handler brings it back).
void SetErrorReportHandler(ErrorReportHandler handler);

}  // namespace platform
