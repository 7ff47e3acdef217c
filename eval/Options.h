// The command line of platebench-eval.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/Exception.h"

namespace eval {

// A command line that cannot be run; the usage text goes with it.
class OptionError : public platform::Exception {
 public:
  using platform::Exception::Exception;
};

// Exit statuses besides 0: a report that could not be written; a bad
// command line, folder or labels file; an engine that cannot start.
inline constexpr int kExitReportError = 1, kExitOptionError = 2, kExitEngineError = 4;

// The longest --timeout, a day: long enough for any engine call.
inline constexpr double kMaxTimeoutSeconds = 86400;

struct Options {
  std::vector<std::string> engines;  // disk paths; empty: the default engine
  int mode = 4;
  std::optional<std::string> labels, prefix, json, csv, html;  // prefix is GBK
  double timeoutSeconds = 10;
  std::string folder;
  bool help = false;
};

extern const char* const kUsage;

// Throws OptionError with the reason for a bad command line.
Options parseOptions(const std::vector<std::string>& args);

}  // namespace eval
