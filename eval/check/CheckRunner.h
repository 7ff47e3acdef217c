// Runs one check in a process of its own (the program re-executed with
// kCheckWorkerFlag), so that a crash, a hang or a runaway allocation of the
// engine is that check's failure.
#pragma once

#include <chrono>
#include <string>

#include "eval/check/Checks.h"

namespace eval::check {

inline constexpr const char* kCheckWorkerFlag = "--check-worker";

struct CheckLimits {
  std::chrono::milliseconds timeout{30000};  // for the whole check
  double maxMemoryMb = 2048;                 // peak resident memory of its process
};

struct CheckResult {
  std::string name, what;
  bool passed = false;
  std::string reason;  // why it failed, or a note when it passed (UTF-8)
  double seconds = 0;
  double peakMemoryMb = 0;
};

struct CheckTarget {
  std::string workerProgram;  // a program that takes kCheckWorkerFlag
  std::string library;        // the engine, as given
  std::string folder;         // the inputs
};

CheckResult runCheck(const Check& check, const CheckTarget& target, const CheckLimits& limits);

// The worker's side: runs the named check and reports on descriptor fd.
int runCheckWorker(const std::string& checkName, const std::string& library,
                   const std::string& folder, int fd);

}  // namespace eval::check
