// Time of one recognition call against the baseline of decoding the same
// file alone, single thread, models loaded beforehand:
//   plate_engine_benchmark [--benchmark_...] with PLATE_BENCH_PHOTOS=<folder of pictures>
// (default: the rendered test pictures).
#include "common/gbk/Gbk.h"
#include "plate-engine/src/DefaultEngine.h"
#include "plate-engine/src/ModelFolder.h"
#include "plate-engine/src/Picture.h"

#include <benchmark/benchmark.h>
#include <opencv2/core/utility.hpp>

#include <time.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

bool isPicture(const std::filesystem::path& path) {
  std::string extension = path.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".jpg" || extension == ".jpeg" || extension == ".png" ||
         extension == ".bmp";
}

std::vector<std::string> photoPaths() {
  const char* folder = std::getenv("PLATE_BENCH_PHOTOS");
  const std::string dir = folder ? folder : PLATE_BENCH_DEFAULT_PHOTOS;
  std::vector<std::string> paths;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (isPicture(entry.path()))
      paths.push_back(gbk::fromUtf8(entry.path().string()));
  std::sort(paths.begin(), paths.end());
  return paths;
}

const std::vector<std::string>& photos() {
  static const std::vector<std::string> paths = photoPaths();
  return paths;
}

const plate::Engine& engine() {
  static const plate::DefaultEngine instance(plate::modelFolder());
  return instance.engine();
}

double threadMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// One iteration makes the call once on every photograph; the counters give
// the median, the 95th percentile and the slowest photograph's CPU time, in
// milliseconds.
template <typename Call>
void onEveryPhoto(benchmark::State& state, Call call) {
  std::vector<double> times;
  for (auto _ : state) {
    for (const std::string& path : photos()) {
      const double start = threadMilliseconds();
      call(path);
      times.push_back(threadMilliseconds() - start);
    }
  }
  std::sort(times.begin(), times.end());
  state.counters["median_ms"] = times[times.size() / 2];
  state.counters["p95_ms"] = times[times.size() * 95 / 100];
  state.counters["slowest_ms"] = times.back();
  state.SetItemsProcessed(static_cast<int64_t>(times.size()));
}

// Baseline: reading and decoding the file, which every call does.
void DecodeOnly(benchmark::State& state) {
  onEveryPhoto(state, [](const std::string& path) {
    benchmark::DoNotOptimize(plate::loadPicture(path));
  });
}

// The whole call: decode, detect, rectify, read, judge.
void Recognise(benchmark::State& state) {
  onEveryPhoto(state, [](const std::string& path) {
    benchmark::DoNotOptimize(engine().recogniseFile(path, 4));
  });
}

BENCHMARK(DecodeOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(Recognise)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The networks run on one thread; decoding does too.
  cv::setNumThreads(1);
  if (photos().empty()) return 1;
  engine();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
