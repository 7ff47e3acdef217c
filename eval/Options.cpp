#include "eval/Options.h"

#include <cmath>
#include <cstdlib>

#include "platform/gbk/Gbk.h"

namespace eval {

const char* const kUsage =
    "usage: platebench-eval [--engine LIB]... [--mode N] [--labels FILE] [--prefix TEXT]\n"
    "                       [--timeout SECONDS] [--json FILE] [--csv FILE] [--html DIR] FOLDER\n";

namespace {

double number(const std::string& option, const std::string& text) {
  char* end = nullptr;
  double value = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0' || !std::isfinite(value))
    throw OptionError(option + " needs a number, not '" + gbk::fromDiskName(text) + "'");
  return value;
}

}  // namespace

Options parseOptions(const std::vector<std::string>& args) {
  Options o;
  std::vector<std::string> folders;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i], value;
    bool hasValue = false;
    if (arg.rfind("--", 0) == 0 && arg.find('=') != std::string::npos) {
      value = arg.substr(arg.find('=') + 1);
      arg = arg.substr(0, arg.find('='));
      hasValue = true;
    }
    auto take = [&]() -> std::string {
      if (hasValue) return value;
      if (i + 1 >= args.size()) throw OptionError(arg + " needs a value");
      return args[++i];
    };
    if (arg == "--help" || arg == "-h") o.help = true;
    else if (arg == "--engine") o.engines.push_back(take());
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
  if (folders.size() != 1)
    throw OptionError(folders.empty() ? "no image folder given"
                                              : "give one image folder, not " +
                                                    std::to_string(folders.size()));
  o.folder = folders[0];
  return o;
}

}  // namespace eval
