// Time of one recognition call against the baseline of decoding the same
// file alone, single thread, models loaded beforehand:
//   plate-bench [--benchmark_...] with PLATE_BENCH_PHOTOS=<folder of JPEGs>
// (default: the rendered test pictures).
#include "Engine.h"
#include "Picture.h"
#include "platform/gbk/Gbk.h"

#include <benchmark/benchmark.h>
#include <opencv2/core/utility.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> photoPaths() {
  const char* folder = std::getenv("PLATE_BENCH_PHOTOS");
  const std::string dir = folder ? folder : PLATE_BENCH_DEFAULT_PHOTOS;
  std::vector<std::string> paths;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.path().extension() == ".jpg")
      paths.push_back(gbk::fromUtf8(entry.path().string()));
  std::sort(paths.begin(), paths.end());
  return paths;
}

const std::vector<std::string>& photos() {
  static const std::vector<std::string> paths = photoPaths();
  return paths;
}

const plate::Engine& engine() {
  static const plate::Engine instance(plate::modelFolderBesideLibrary());
  return instance;
}

// Baseline: reading and decoding the file, which every call does.
void DecodeOnly(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(plate::loadPicture(photos()[i++ % photos().size()]));
  }
}

// The whole call: decode, locate, segment, classify.
void Recognise(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(engine().recogniseFile(photos()[i++ % photos().size()], 4));
  }
}

BENCHMARK(DecodeOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(Recognise)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  cv::setNumThreads(1);
  if (photos().empty()) return 1;
  engine();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
