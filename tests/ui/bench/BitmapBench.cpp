// Speed of the raw-pixel route against plain copies measured in the same run:
// FillPixelBuffer against one memcpy of the frame, and loading a 768 x 288
// 24-bit bitmap against reading its file plus that memcpy.
#include "tests/support/BmpFixture.h"
#include "ui/FillPixelBuffer.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kWidth = 768, kRows = 288;
constexpr std::size_t kFrameBytes = std::size_t{kWidth} * 3 * kRows;  // 663,552

// The 768 x 288 bitmap file the load benchmarks read; main writes it.
std::string bitmapPath;

const std::string& bitmapFile() { return bitmapPath; }

void writeBitmapFile() {
  const auto file = std::filesystem::temp_directory_path() /
                    ("platebench-bench-" + std::to_string(::getpid()) + ".bmp");
  const fixture::Bytes bytes = fixture::bgr24(kWidth, kRows);
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  bitmapPath = file.string();
}

void Memcpy663552(benchmark::State& state) {
  std::vector<unsigned char> source(kFrameBytes, 7), buffer(kFrameBytes);
  for (auto _ : state) {
    std::memcpy(buffer.data(), source.data(), kFrameBytes);
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFrameBytes));
}
BENCHMARK(Memcpy663552);

void FillPixelBuffer768x288(benchmark::State& state) {
  platform::TBitmap bitmap;
  bitmap.LoadFromFile(bitmapFile());
  std::vector<unsigned char> buffer(kFrameBytes);
  for (auto _ : state) {
    FillPixelBuffer(bitmap, buffer.data(), kWidth, kRows);
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFrameBytes));
}
BENCHMARK(FillPixelBuffer768x288);

void ReadFilePlusMemcpy(benchmark::State& state) {
  std::vector<unsigned char> buffer(kFrameBytes);
  for (auto _ : state) {
    std::ifstream in(bitmapFile(), std::ios::binary);
    std::vector<unsigned char> bytes(std::filesystem::file_size(bitmapFile()));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    std::memcpy(buffer.data(), bytes.data() + (bytes.size() - kFrameBytes), kFrameBytes);
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(ReadFilePlusMemcpy);

void LoadBitmap768x288(benchmark::State& state) {
  for (auto _ : state) {
    platform::TBitmap bitmap;
    bitmap.LoadFromFile(bitmapFile());
    benchmark::DoNotOptimize(bitmap.ScanLine(0));
  }
}
BENCHMARK(LoadBitmap768x288);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  writeBitmapFile();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove(bitmapPath);
  return 0;
}
