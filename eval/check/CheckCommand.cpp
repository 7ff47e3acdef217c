/*
 * Runs the check subcommand from arguments to exit code. The same binary plays two parts: started
 * with the worker flag it performs one check, and started with "check" it parses options, writes
 * the inputs to a temporary folder, runs the checks on a few threads and reports. Bad arguments
 * and other failures travel as exceptions to runCheckCommand, which turns them into messages and
 * exit codes.
 */
#include "eval/check/CheckCommand.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "eval/ReportFile.h"
#include "eval/check/CheckPictures.h"
#include "eval/check/CheckReport.h"
#include "eval/check/CheckRunner.h"

namespace eval::check {
namespace {

constexpr const char* kUsage =
    "usage: platebench-eval check --engine LIB [--timeout SECONDS] [--max-memory MB]\n"
    "                             [--json FILE]\n";
// Code 1 stands both for a failed check and for an error while running; 2 is kept for bad
// arguments.
constexpr int kExitFailed = 1, kExitUsage = 2;
constexpr unsigned kMaxJobs = 4;

struct CheckOptions {
  std::string library;
  CheckLimits limits;
  std::string json;
};

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

double positiveNumber(const std::string& option, const std::string& text, double most) {
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // strtod stops at the first character it cannot use, so anything left over, as in "5s", is
  // refused. It also accepts "nan" and "inf", hence the isfinite test: NaN would pass both
  // comparisons.
  if (text.empty() || *end != '\0' || !std::isfinite(value) || value <= 0 || value > most)
    throw UsageError(option + " takes a number above 0 and at most " +
                     std::to_string(static_cast<long>(most)) + ", not '" + text + "'");
  return value;
}

CheckOptions parse(const std::vector<std::string>& args) {
  CheckOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Moves i on to the value, so the loop does not take it for an option. arg still refers to the
    // option itself, which keeps it right in messages.
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw UsageError(arg + " needs a value");
      return args[++i];
    };
    if (arg == "--engine") {
      if (!options.library.empty()) throw UsageError("check takes one --engine");
      options.library = value();
    } else if (arg == "--timeout") {
      // Fractions of a second are kept to the millisecond: "1.5" becomes 1500 ms. The limit is
      // 86400 seconds, one day.
      options.limits.timeout = std::chrono::milliseconds(
          std::llround(positiveNumber(arg, value(), 86400) * 1000));
    } else if (arg == "--max-memory") {
      options.limits.maxMemoryMb = positiveNumber(arg, value(), 1 << 20);
    } else if (arg == "--json") {
      options.json = value();
    } else {
      throw UsageError("unknown argument '" + arg + "'");
    }
  }
  if (options.library.empty()) throw UsageError("check needs --engine LIB");
  struct stat st;
  // Done while parsing, so a wrong path is a usage error and no folder or process is made for it.
  if (::stat(options.library.c_str(), &st) != 0)
    throw UsageError("cannot read the engine " + options.library + ": " + std::strerror(errno));
  // A bare file name is the file here, not one on the loader's search path.
  if (options.library.find('/') == std::string::npos) options.library = "./" + options.library;
  return options;
}

// Each check in its own process, a few side by side; results in list order.
std::vector<CheckResult> runAll(const CheckTarget& target, const CheckLimits& limits) {
  const std::vector<Check>& checks = allChecks();
  std::vector<CheckResult> results(checks.size());
  std::atomic<size_t> next = 0;
  auto work = [&] {
    // The atomic increment hands each index to one thread only, so the threads write to different
    // elements of results and need no lock. The vector is sized beforehand and must not grow
    // meanwhile.
    for (size_t i; (i = next++) < checks.size();) results[i] = runCheck(checks[i], target, limits);
  };
  // hardware_concurrency may return 0 when the number is unknown; the clamp still gives one
  // worker.
  const unsigned jobs = std::clamp(std::thread::hardware_concurrency(), 1u, kMaxJobs);
  std::vector<std::thread> workers;
  for (unsigned j = 0; j < jobs; ++j) workers.emplace_back(work);
  for (std::thread& worker : workers) worker.join();
  return results;
}

std::string temporaryFolder() {
  const char* tmp = std::getenv("TMPDIR");
  // mkdtemp replaces the X's in place, so this has to be a writable string that ends with them. An
  // empty TMPDIR is treated like an unset one.
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/platebench-check-XXXXXX";
  if (!::mkdtemp(pattern.data()))
    throw std::runtime_error("cannot make a folder for the check's pictures: " +
                             std::string(std::strerror(errno)));
  return pattern;
}

int check(const CheckOptions& options) {
  const std::string folder = temporaryFolder();
  std::vector<CheckResult> results;
  try {
    writeCheckInputs(folder);
    // /proc/self/exe is the path of the running program, so workers come from this same binary
    // wherever it was started from.
    results = runAll({"/proc/self/exe", options.library, folder}, options.limits);
  } catch (...) {
    // Cleans up on failure too, then passes the exception on unchanged.
    std::filesystem::remove_all(folder);
    throw;
  }
  std::filesystem::remove_all(folder);
  // Printed before the JSON is written, so the results are still seen if writing that file fails.
  std::fputs(checkTable(results, options.limits).c_str(), stdout);
  if (!options.json.empty()) writeReportFile(options.json, checkJson(options.library, results));
  return std::all_of(results.begin(), results.end(), [](const CheckResult& r) { return r.passed; })
             ? 0
             : kExitFailed;
}

}  // namespace

std::optional<int> runCheckCommand(int argc, char** argv) {
  // The worker form is recognised by its flag and exact argument count: the program, the flag,
  // three strings and a number.
  if (argc == 6 && std::strcmp(argv[1], kCheckWorkerFlag) == 0)
    return runCheckWorker(argv[2], argv[3], argv[4], std::atoi(argv[5]));
  // An empty result tells the caller that the command line is not for this command.
  if (argc < 2 || std::strcmp(argv[1], "check") != 0) return std::nullopt;
  try {
    const std::vector<std::string> args(argv + 2, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    return check(parse(args));
  } catch (const UsageError& e) {
    // This handler must stay ahead of the one for std::exception, the base class, which would
    // otherwise catch usage errors and return 1 without the usage text.
    std::fprintf(stderr, "platebench-eval check: %s\n%s", e.what(), kUsage);
    return kExitUsage;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "platebench-eval check: %s\n", e.what());
    return kExitFailed;
  }
}

}  // namespace eval::check
