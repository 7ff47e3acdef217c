// platebench-eval: scores engine libraries on a folder of labelled images.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "eval/CsvReport.h"
#include "eval/EngineProcess.h"
#include "eval/EngineWorker.h"
#include "eval/Evaluation.h"
#include "eval/HtmlReport.h"
#include "eval/JsonReport.h"
#include "eval/Modes.h"
#include "eval/Options.h"
#include "eval/ProgressBar.h"
#include "eval/ProvincePrefix.h"
#include "eval/ReportFile.h"
#include "eval/SummaryTable.h"
#include "platform/gbk/Gbk.h"

namespace {

constexpr const char* kSelf = "/proc/self/exe";

std::string programFolder() {
  char path[4096];
  ssize_t n = ::readlink(kSelf, path, sizeof path - 1);
  std::string self = n > 0 ? std::string(path, static_cast<size_t>(n)) : ".";
  return self.substr(0, self.rfind('/'));
}

bool exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

void warn(const std::string& gbkText) {
  std::fprintf(stderr, "platebench-eval: %s\n", gbk::toUtf8(gbkText).c_str());
}

int evaluate(const eval::Options& options) {
  const RecognitionMode& mode = eval::modeByNumber(options.mode);
  std::vector<eval::ImageFile> files = eval::listImages(options.folder, mode.mask);

  std::string labelsPath = options.labels.value_or(options.folder + "/" + eval::kLabelsFileName);
  std::optional<eval::Labels> labels;
  if (options.labels || exists(labelsPath)) labels = eval::readLabels(labelsPath);
  std::vector<std::string> warnings = labels ? labels->warnings : std::vector<std::string>{};
  std::vector<eval::LabelledImage> images =
      eval::attachTruth(files, labels ? &*labels : nullptr, warnings);
  for (const std::string& warning : warnings) warn(warning);

  std::vector<std::string> engines = options.engines;
  if (engines.empty()) engines.push_back(programFolder() + "/libOutPutDLL.so");
  std::string prefix = options.prefix.value_or(eval::defaultProvincePrefix());
  std::vector<eval::EngineSettings> settings;
  for (const std::string& engine : engines)
    settings.push_back({kSelf, engine, options.mode, prefix,
                        std::chrono::milliseconds(
                            static_cast<long long>(options.timeoutSeconds * 1000 + 0.5))});

  eval::Evaluation evaluation(settings);
  eval::ProgressBar progress(stderr, images.size());
  std::vector<eval::EngineRun> runs =
      evaluation.run(images, [&](size_t done) { progress.update(done); });
  progress.finish();

  std::fputs(eval::summaryTable(runs).c_str(), stdout);
  // One report that cannot be written does not keep the others from being.
  int status = 0;
  auto report = [&](const std::optional<std::string>& path, auto write) {
    if (!path) return;
    try {
      write(*path);
    } catch (const std::exception& e) {
      warn(e.what());
      status = eval::kExitReportError;
    }
  };
  report(options.json, [&](const std::string& path) { eval::writeJson(runs, path); });
  report(options.csv, [&](const std::string& path) { eval::writeReportFile(path, eval::toCsv(runs)); });
  report(options.html, [&](const std::string& path) { eval::writeHtmlReport(runs, path); });
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 6 && std::string(argv[1]) == eval::kWorkerFlag)
    return eval::runEngineWorker(std::atoi(argv[2]), argv[3], std::atoi(argv[4]), argv[5]);
  try {
    eval::Options options = eval::parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (options.help) {
      std::fputs(eval::kUsage, stdout);
      return 0;
    }
    return evaluate(options);
  } catch (const eval::OptionError& e) {
    warn(e.what());
    std::fputs(eval::kUsage, stderr);
    return eval::kExitOptionError;
  } catch (const eval::EngineStartError& e) {
    warn(e.what());
    return eval::kExitEngineError;
  } catch (const std::exception& e) {  // a folder or labels file that cannot be read
    warn(e.what());
    return eval::kExitOptionError;
  }
}
