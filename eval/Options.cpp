#include "eval/Options.h"

#include <cmath>
#include <cstdlib>

#include "common/gbk/Gbk.h"

namespace eval {

const char* const kUsage =
    "usage: platebench-eval [--engine LIB [--name LABEL]]... [--mode N] [--labels FILE]\n"
    "                       [--prefix TEXT] [--timeout SECONDS] [--jobs N]\n"
    "                       [--journal FILE [--resume]] [--shard K/N]\n"
    "                       [--baseline OLD.json [--max-drop POINTS]]\n"
    "                       [--json FILE] [--csv FILE] [--html DIR] FOLDER\n"
    "       platebench-eval merge JOURNAL... [--baseline OLD.json [--max-drop POINTS]]\n"
    "                       [--json FILE] [--csv FILE] [--html DIR]\n";

namespace {

double number(const std::string& option, const std::string& text) {
  char* end = nullptr;
  double value = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0' || !std::isfinite(value))
    throw OptionError(option + " needs a number, not '" + gbk::fromDiskName(text) + "'");
  return value;
}

// "K/N" with 0 <= K < N.
Shard shard(const std::string& text) {
  size_t slash = text.find('/');
  int index = -1, count = 0;
  if (slash != std::string::npos) {
    double k = number("--shard", text.substr(0, slash)), n = number("--shard", text.substr(slash + 1));
    if (k == std::floor(k) && n == std::floor(n) && k >= 0 && n >= 1 && k < n && n <= 1e6)
      index = static_cast<int>(k), count = static_cast<int>(n);
  }
  if (index < 0)
    throw OptionError("--shard takes K/N, a part K from 0 to N-1, not '" +
                      gbk::fromDiskName(text) + "'");
  return {index, count};
}

// The options of a run that a merge has no use for: the journals hold their
// results.
bool onlyForARun(const std::string& option) {
  for (const char* name : {"--engine", "--name", "--mode", "--labels", "--prefix", "--timeout",
                           "--jobs", "--journal", "--resume", "--shard"})
    if (option == name) return true;
  return false;
}

}  // namespace

Options parseOptions(const std::vector<std::string>& args) {
  Options o;
  std::vector<std::string> folders;
  std::optional<std::string> runOption;  // the first option only a run takes
  bool maxDropGiven = false;
  size_t first = 0;
  if (!args.empty() && args[0] == "merge") o.merge = true, first = 1;
  for (size_t i = first; i < args.size(); ++i) {
    std::string arg = args[i], value;
    bool hasValue = false;
    if (arg.rfind("--", 0) == 0 && arg.find('=') != std::string::npos) {
      value = arg.substr(arg.find('=') + 1);
      arg = arg.substr(0, arg.find('='));
      hasValue = true;
    }
    if (!runOption && onlyForARun(arg)) runOption = arg;
    auto take = [&]() -> std::string {
      if (hasValue) return value;
      if (i + 1 >= args.size()) throw OptionError(arg + " needs a value");
      return args[++i];
    };
    if (arg == "--help" || arg == "-h") o.help = true;
    else if (arg == "--engine") {
      o.engines.push_back(take());
      o.names.emplace_back();
    } else if (arg == "--name") {
      std::string name = gbk::fromDiskName(take());
      if (o.engines.empty()) throw OptionError("--name labels the --engine before it; give that first");
      if (!o.names.back().empty()) throw OptionError("give one --name per --engine");
      if (name.empty()) throw OptionError("--name needs a label that is not empty");
      o.names.back() = name;
    } else if (arg == "--jobs") {
      double jobs = number(arg, take());
      if (jobs != std::floor(jobs) || jobs < 1 || jobs > 256)
        throw OptionError("--jobs takes a number from 1 to 256");
      o.jobs = static_cast<size_t>(jobs);
    } else if (arg == "--journal") o.journal = take();
    else if (arg == "--resume") o.resume = true;
    else if (arg == "--baseline") o.baseline = take();
    else if (arg == "--max-drop") {
      o.maxDropPoints = number(arg, take());
      maxDropGiven = true;
      if (o.maxDropPoints < 0 || o.maxDropPoints > 100)
        throw OptionError("--max-drop takes percentage points from 0 to 100");
    }
    else if (arg == "--shard") o.shard = shard(take());
    else if (arg == "--mode") {
      double mode = number(arg, take());
      if (mode != std::floor(mode) || mode < 1 || mode > 10)
        throw OptionError("--mode takes a number from 1 to 10");
      o.mode = static_cast<int>(mode);
      if (o.mode == 8)
        throw OptionError("mode 8 makes no engine call, so there is nothing to score");
    } else if (arg == "--labels") o.labels = take();
    else if (arg == "--prefix") o.prefix = gbk::fromDiskName(take());
    else if (arg == "--timeout") {
      o.timeoutSeconds = number(arg, take());
      if (o.timeoutSeconds <= 0) throw OptionError("--timeout must be above 0");
      if (o.timeoutSeconds > kMaxTimeoutSeconds)
        throw OptionError("--timeout must be at most " +
                          std::to_string(static_cast<int>(kMaxTimeoutSeconds)) + " seconds");
    } else if (arg == "--json") o.json = take();
    else if (arg == "--csv") o.csv = take();
    else if (arg == "--html") o.html = take();
    else if (arg.size() > 1 && arg[0] == '-') throw OptionError("unknown option " + gbk::fromDiskName(arg));
    else folders.push_back(arg);
  }
  if (o.help) return o;
  if (o.merge && runOption)
    throw OptionError("merge takes no " + *runOption + ": the journals hold what their runs did");
  if (o.resume && !o.journal) throw OptionError("--resume needs the --journal to resume");
  if (maxDropGiven && !o.baseline)
    throw OptionError("--max-drop needs the --baseline to compare with");
  if (o.merge) {
    if (folders.empty()) throw OptionError("merge needs one or more journals");
    o.journals = folders;
    return o;
  }
  if (folders.size() != 1)
    throw OptionError(folders.empty() ? "no image folder given"
                                              : "give one image folder, not " +
                                                    std::to_string(folders.size()));
  o.folder = folders[0];
  return o;
}

}  // namespace eval
