// The command line of platebench-eval.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/Exception.h"

namespace eval {

// A command line that cannot be run; the usage text goes with it.
class OptionError : public common::Exception {
 public:
  using common::Exception::Exception;
};

// Exit statuses besides 0: a report that could not be written; a bad
// command line, folder or labels file; a figure that fell below --baseline;
// an engine that cannot start, or that failed every image the same way.
inline constexpr int kExitReportError = 1, kExitOptionError = 2, kExitRegression = 3,
                     kExitEngineError = 4;

// The longest --timeout, a day: long enough for any engine call.
inline constexpr double kMaxTimeoutSeconds = 86400;

struct Shard {
  int index = 0, count = 1;  // part index of count
};

struct Options {
  std::vector<std::string> engines;  // disk paths; empty: the default engine
  std::vector<std::string> names;    // GBK, one per engine; empty: its path
  int mode = 4;
  std::optional<std::string> labels, prefix, json, csv, html;  // prefix is GBK
  std::optional<std::string> journal, baseline;
  double maxDropPoints = 0;
  bool resume = false;
  double timeoutSeconds = 10;
  size_t jobs = 0;  // 0: one per core
  std::optional<Shard> shard;
  std::string folder;
  bool merge = false;                // "merge JOURNAL...": no folder, no engines
  std::vector<std::string> journals;
  bool help = false;
};

extern const char* const kUsage;

// Throws OptionError with the reason for a bad command line.
Options parseOptions(const std::vector<std::string>& args);

}  // namespace eval
