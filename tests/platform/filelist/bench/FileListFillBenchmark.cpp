// Filling the file list box from a folder of 100,000 entries, against a
// baseline that reads the same folder with readdir and sorts the names.
//
//   platform_filelist_benchmark --benchmark_repetitions=7 [--benchmark_filter=...]
// (the medians of the ratio counters are the figures; with
// --benchmark_filter=FillFromNames it makes no folders)
#include "platform/dirsearch/DirectorySearch.h"
#include "platform/filelist/TFileListBox.h"
#include "tests/support/TempFolder.h"

#include <QApplication>

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>

namespace {

constexpr int kEntries = 100'000;

// A folder of kEntries empty files; "%06d" goes in the name pattern.
class BigFolder {
 public:
  explicit BigFolder(const char* namePattern) {
    char name[64];
    for (int i = 0; i < kEntries; ++i) {
      std::snprintf(name, sizeof name, namePattern, (i * 7919) % kEntries);
      ::close(::open((folder_ / name).c_str(), O_CREAT | O_WRONLY, 0644));
    }
  }
  const std::string& path() const { return folder_.path(); }

 private:
  fixture::TempFolder folder_;
};

const BigFolder& asciiFolder() {
  static BigFolder folder("IMG_%06d.jpg");
  return folder;
}

const BigFolder& chineseFolder() {
  static BigFolder folder("粤B%06d车牌.jpg");
  return folder;
}

std::vector<std::string> readdirAndSort(const std::string& path) {
  std::vector<std::string> names;
  DIR* folder = ::opendir(path.c_str());
  while (const dirent* entry = ::readdir(folder)) names.emplace_back(entry->d_name);
  ::closedir(folder);
  std::sort(names.begin(), names.end());
  return names;
}

// The wall time and the thread's CPU time of a piece of work; the CPU time
// is the steadier figure on a machine that other work shares.
struct Seconds {
  double wall = 0, cpu = 0;
  Seconds& operator+=(const Seconds& other) {
    wall += other.wall;
    cpu += other.cpu;
    return *this;
  }
};

double threadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

Seconds secondsFor(const std::function<void()>& work) {
  const double cpuStart = threadCpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  work();
  return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
          threadCpuSeconds() - cpuStart};
}

// What the window does, against the baseline, on the same folder: clear the
// box, search with attribute set 63 and add each name found, in one update,
// then let the shown box lay itself out. Each iteration runs the fill and
// the baseline once, in alternating order, after one warm-up run of each, so
// both see the same cache state. The iteration time is the fill's wall
// time; the counters give both wall times and the fill's ratio to the
// baseline, in wall time and in CPU time.
void FillAgainstBaseline(benchmark::State& state, const BigFolder& (*folder)()) {
  const std::string& path = folder().path();
  const std::string pattern = path + "/*.*";
  platform::TFileListBox box(nullptr);
  box.resize(300, 400);
  box.show();
  QApplication::processEvents();
  auto fill = [&] {
    box.Clear();
    box.BeginUpdate();
    platform::DirectorySearch search;
    platform::TSearchRec found;
    for (bool more = search.FindFirst(pattern, platform::faAnyFile, found); more;
         more = search.FindNext(found))
      box.AddItem(found.Name);
    box.EndUpdate();
    QApplication::processEvents();
  };
  auto baseline = [&] { benchmark::DoNotOptimize(readdirAndSort(path)); };
  fill();
  baseline();
  Seconds fillSeconds, baselineSeconds;
  bool fillFirst = true;
  for (auto _ : state) {
    Seconds fillTime;
    if (fillFirst) {
      fillTime = secondsFor(fill);
      baselineSeconds += secondsFor(baseline);
    } else {
      baselineSeconds += secondsFor(baseline);
      fillTime = secondsFor(fill);
    }
    fillFirst = !fillFirst;
    fillSeconds += fillTime;
    state.SetIterationTime(fillTime.wall);
    if (box.Count() != kEntries + 2) state.SkipWithError("wrong count");
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["fill_ms"] = fillSeconds.wall * 1e3 / runs;
  state.counters["baseline_ms"] = baselineSeconds.wall * 1e3 / runs;
  state.counters["ratio"] = fillSeconds.wall / baselineSeconds.wall;
  state.counters["cpu_ratio"] = fillSeconds.cpu / baselineSeconds.cpu;
}

// The box alone, from names in memory, at growing counts: the fitted
// complexity shows that no step grows with the square of the count.
void FillFromNames(benchmark::State& state) {
  std::vector<std::string> names;
  for (int64_t i = 0; i < state.range(0); ++i)
    names.push_back("IMG_" + std::to_string((i * 7919) % state.range(0)) + ".jpg");
  platform::TFileListBox box(nullptr);
  for (auto _ : state) {
    box.Clear();
    box.BeginUpdate();
    for (const std::string& name : names) box.AddItem(name);
    box.EndUpdate();
  }
  state.SetComplexityN(state.range(0));
}

BENCHMARK(FillFromNames)->RangeMultiplier(2)->Range(12'500, 200'000)
    ->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK_CAPTURE(FillAgainstBaseline, ascii, asciiFolder)
    ->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FillAgainstBaseline, chinese, chineseFolder)
    ->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
