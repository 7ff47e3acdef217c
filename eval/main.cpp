// platebench-eval: scores engine libraries on a folder of labelled images.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <set>
#include <thread>

#include "common/Exception.h"
#include "common/gbk/Gbk.h"
#include "eval/CsvReport.h"
#include "eval/DefaultEngine.h"
#include "eval/Diagnosis.h"
#include "eval/EngineProcess.h"
#include "eval/EngineWorker.h"
#include "eval/Evaluation.h"
#include "eval/HtmlReport.h"
#include "eval/JsonReport.h"
#include "eval/Merge.h"
#include "eval/Modes.h"
#include "eval/Options.h"
#include "eval/ProgressBar.h"
#include "eval/ProvincePrefix.h"
#include "eval/RegressionGate.h"
#include "eval/ReportFile.h"
#include "eval/Shard.h"
#include "eval/SummaryTable.h"
#include "eval/check/CheckCommand.h"

namespace {

// Serves both to find the program's folder and as the program started for the engine workers, so
// the workers run this same executable.
constexpr const char* kSelf = "/proc/self/exe";

// Cuts the last component off the executable's path: /opt/bin/platebench-eval gives /opt/bin. If
// the link cannot be read the result is ".", which has no slash and so stays whole.
std::string programFolder() {
  char path[4096];
  ssize_t n = ::readlink(kSelf, path, sizeof path - 1);
  // readlink writes no terminating NUL, so the length has to come from n.
  std::string self = n > 0 ? std::string(path, static_cast<size_t>(n)) : ".";
  return self.substr(0, self.rfind('/'));
}

// There, though it may be a link that leads nowhere.
bool present(const std::string& path) {
  // lstat does not follow the link, so a dangling labels link counts as present and stops the run
  // with a reason, instead of the run going on without labels.
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// Why path is no regular file one can read; none when it is one.
std::optional<std::string> whyNotARegularFile(const std::string& path) {
  struct stat st;
  // stat follows links, so a link to a regular file is accepted.
  if (::stat(path.c_str(), &st) != 0) return std::strerror(errno);
  if (!S_ISREG(st.st_mode)) return "not a regular file";
  return std::nullopt;
}

// Takes GBK, the encoding of the messages in this program, and converts it to UTF-8 for the
// terminal. Text already in UTF-8 must not go through here.
void warn(const std::string& gbkText) {
  std::fprintf(stderr, "platebench-eval: %s\n", gbk::toUtf8(gbkText).c_str());
}

// The folder as the journal names it: absolute, links resolved.
std::string absoluteFolder(const std::string& diskFolder) {
  char* resolved = ::realpath(diskFolder.c_str(), nullptr);
  // A path that cannot be resolved is kept as it was given. Otherwise realpath has allocated the
  // result, and it is freed after the copy.
  if (!resolved) return diskFolder;
  std::string folder = resolved;
  std::free(resolved);
  return folder;
}

// Prints the summary and writes the reports asked for; one report that
// cannot be written does not keep the others from being.
int report(const eval::Options& options, const std::vector<eval::EngineRun>& runs,
           const std::optional<eval::Baseline>& baseline) {
  std::fputs(eval::summaryTable(runs).c_str(), stdout);
  int status = 0;
  // Does nothing for a report that was not asked for. A failure is caught for each report
  // separately and remembered in status, so the next writer still gets its turn.
  auto write = [&](const std::optional<std::string>& path, auto writer) {
    if (!path) return;
    try {
      writer(*path);
    } catch (const std::exception& e) {
      warn(e.what());
      status = eval::kExitReportError;
    }
  };
  write(options.json, [&](const std::string& path) { eval::writeJson(runs, path); });
  write(options.csv, [&](const std::string& path) { eval::writeReportFile(path, eval::toCsv(runs)); });
  write(options.html, [&](const std::string& path) { eval::writeHtmlReport(runs, path); });
  if (baseline)
    if (auto reason = eval::regression(runs, *baseline, options.maxDropPoints)) {
      // A regression replaces the status of a failed report, so the exit code tells of the more
      // important result; both warnings are still printed.
      warn("regression: " + *reason);
      status = eval::kExitRegression;
    }
  return status;
}

// Each engine's label: its --name, else its path; no two alike.
std::vector<std::string> engineNames(const std::vector<std::string>& engines,
                                     const std::vector<std::string>& names) {
  std::vector<std::string> labels;
  std::set<std::string> seen;
  for (size_t e = 0; e < engines.size(); ++e) {
    // Names pair with engines by position, and an engine without a name, or with an empty one,
    // falls back to its path. With two engines and one --name, the second is labelled by its path.
    std::string label = e < names.size() && !names[e].empty() ? names[e]
                                                              : gbk::fromDiskName(engines[e]);
    if (!seen.insert(label).second)
      throw eval::OptionError("two engines are labelled " + label + "; tell them apart with --name");
    labels.push_back(label);
  }
  return labels;
}

// Read before the run: a bad baseline fails at once, and the run's reports
// may replace it.
std::optional<eval::Baseline> baselineOf(const eval::Options& options) {
  if (!options.baseline) return std::nullopt;
  return eval::readBaseline(*options.baseline);
}

// Performs a whole run: reads the baseline, images and labels, narrows the images to the shard,
// settles the engines, opens the journal, runs the evaluation and reports. Whatever can be refused
// from the options and input files is read before an engine is started.
int evaluate(const eval::Options& options) {
  std::optional<eval::Baseline> baseline = baselineOf(options);
  const RecognitionMode& mode = eval::modeByNumber(options.mode);
  std::vector<eval::ImageFile> files = eval::listImages(options.folder, mode.mask);

  std::string labelsPath = options.labels.value_or(options.folder + "/" + eval::kLabelsFileName);
  std::optional<dataset::Labels> labels;
  std::optional<std::string> labelsSha256;
  // Without --labels and without a labels file in the folder, the run goes on with no labels. A
  // file named by --labels is read even if present would not find it, so a wrong path is an error.
  if (options.labels || present(labelsPath)) {
    // The folder's own file must be a regular one, so that a FIFO cannot
    // hold the run; one named by --labels may be a pipe, read once.
    if (auto why = options.labels ? std::nullopt : whyNotARegularFile(labelsPath))
      throw common::Exception("cannot read the labels file " + gbk::fromDiskPath(labelsPath) +
                              ": " + *why);
    // Parsing and hashing share these bytes: a pipe could not be read twice, and the hash must
    // describe the labels in use.
    const std::string bytes = dataset::readLabelsFile(labelsPath);
    labels = dataset::parseLabels(bytes, gbk::fromDiskPath(labelsPath));
    labelsSha256 = eval::sha256Of(bytes);
  }
  std::vector<std::string> warnings = labels ? labels->warnings : std::vector<std::string>{};
  std::vector<eval::LabelledImage> images =
      eval::attachTruth(files, labels ? &*labels : nullptr, warnings);
  // Printed before the shard is cut out, so each shard's run shows the warnings for the whole
  // folder.
  for (const std::string& warning : warnings) warn(warning);
  if (options.shard)
    std::erase_if(images, [&](const eval::LabelledImage& image) {
      return !eval::inShard(image.file.name, *options.shard);
    });
  // Named as on disk: GBK cannot show it. When the folder's own path has no
  // GBK form, that is why, whatever the images' names.
  if (!images.empty() && !gbk::gbkPathOf(options.folder))
    std::fprintf(stderr,
                 "platebench-eval: %s: path not representable in GBK; no image in it is run\n",
                 options.folder.c_str());
  else
    for (const eval::LabelledImage& image : images)
      if (!image.file.gbkPath)
        std::fprintf(stderr, "platebench-eval: %s: %s\n", image.file.key.diskName.c_str(),
                     eval::kNotRepresentable);

  std::vector<std::string> engines = options.engines;
  // Looked up only when no engine was named, relative to the program's folder and not the current
  // directory.
  if (engines.empty()) engines.push_back(eval::defaultEngine(programFolder()));
  std::vector<std::string> names = engineNames(engines, options.names);
  std::string prefix = options.prefix.value_or(eval::defaultProvincePrefix());
  // Each engine gets the same mode, prefix and timeout. The timeout is rounded to the nearest
  // millisecond by adding 0.5 before the cast: 0.0015 s is 1.5 ms, becomes 2.0 and gives 2 ms.
  std::vector<eval::EngineSettings> settings;
  for (const std::string& engine : engines)
    settings.push_back({kSelf, engine, options.mode, prefix,
                        std::chrono::milliseconds(
                            static_cast<long long>(options.timeoutSeconds * 1000 + 0.5))});

  eval::RunHeader header{names, absoluteFolder(options.folder), options.mode, prefix, labelsSha256,
                         options.shard};
  std::optional<eval::Journal> done;
  // Read before the JournalWriter is made, since both use the same path. Resuming requires
  // options.journal to be set: it is dereferenced here without a test.
  if (options.resume) done = eval::readJournalToResume(*options.journal);
  if (done) {
    // The keys come from the images left after sharding, so journal entries for other images are
    // not carried into this run.
    std::vector<eval::ImageKey> keys;
    for (const eval::LabelledImage& image : images) keys.push_back(image.file.key);
    eval::keepOnly(*done, keys);
  }
  std::optional<eval::JournalWriter> journal;
  if (options.journal)
    journal.emplace(*options.journal, header, options.resume, done ? &*done : nullptr);

  // hardware_concurrency may return 0 when the number is unknown; max makes that 1, which the
  // clamp below also relies on as its upper bound.
  size_t jobs = options.jobs ? options.jobs : std::max(1u, std::thread::hardware_concurrency());
  // No more jobs than images, but at least one: with 8 jobs, 3 images give 3, 100 give 8 and none
  // gives 1.
  eval::Evaluation evaluation(settings, names, std::clamp<size_t>(images.size(), 1, jobs));
  // Progress goes to stderr, so that stdout carries the summary alone.
  eval::ProgressBar progress(stderr, images.size());
  std::vector<eval::EngineRun> runs =
      evaluation.run(images, done ? &*done : nullptr, journal ? &*journal : nullptr,
                     [&](size_t count, size_t run) { progress.update(count, run); });
  progress.finish();

  // Reports are written before the check for engine failures, so they exist even when the run ends
  // in an error.
  int status = report(options, runs, baseline);
  for (const eval::EngineRun& run : runs)
    if (auto failure = eval::uniformFailure(run, images)) {
      warn(*failure);
      // Set last, so an engine failure outranks a regression or an unwritten report in the exit
      // status.
      status = eval::kExitEngineError;
    }
  return status;
}

// Builds the runs from journals alone, without starting an engine, then reports and applies the
// baseline exactly as evaluate does.
int merge(const eval::Options& options) {
  std::optional<eval::Baseline> baseline = baselineOf(options);
  std::vector<eval::Journal> journals;
  for (const std::string& path : options.journals) journals.push_back(eval::readJournal(path));
  return report(options, eval::mergeJournals(journals), baseline);
}

}  // namespace

int main(int argc, char** argv) {
  // The check command and the engine worker are recognised before the options are parsed, because
  // their arguments are not for parseOptions.
  if (auto status = eval::check::runCheckCommand(argc, argv)) return *status;
  // The flag must come with exactly four more arguments; any other count falls through to
  // parseOptions.
  if (argc == 6 && std::string(argv[1]) == eval::kWorkerFlag)
    return eval::runEngineWorker(std::atoi(argv[2]), argv[3], std::atoi(argv[4]), argv[5]);
  try {
    eval::Options options = eval::parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (options.help) {
      std::fputs(eval::kUsage, stdout);
      return 0;
    }
    return options.merge ? merge(options) : evaluate(options);
  } catch (const eval::OptionError& e) {
    // Wrong options are the one error that also prints the usage. The two specific handlers stand
    // before the general one, which would otherwise take their exceptions.
    warn(e.what());
    std::fputs(eval::kUsage, stderr);
    return eval::kExitOptionError;
  } catch (const eval::EngineStartError& e) {
    warn(e.what());
    return eval::kExitEngineError;
  } catch (const std::exception& e) {  // a folder, labels file or journal that cannot be read
    warn(e.what());
    return eval::kExitOptionError;
  }
}
