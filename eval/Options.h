// The command line of platebench-eval.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace eval {

struct Options {
  std::vector<std::string> engines;  // disk paths; empty: the default engine
  int mode = 4;
  std::optional<std::string> labels, prefix, json, csv, html;  // prefix is GBK
  double timeoutSeconds = 10;
  std::string folder;
  bool help = false;
};

extern const char* const kUsage;

// Throws platform::Exception with the reason for a bad command line.
Options parseOptions(const std::vector<std::string>& args);

}  // namespace eval
