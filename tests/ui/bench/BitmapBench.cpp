// Speed of the raw-pixel route against plain copies measured in the same run:
// FillPixelBuffer against one memcpy of the frame, and loading a 768 x 288
// 24-bit bitmap, or making the engine's frame of it, against reading its file
// plus that memcpy. And a repaint of a large bitmap in the picture area
// against drawing a 32-bit image of its size that is ready.
#include "platform/bitmap/TBitmap.h"
#include "platform/canvas/StretchDraw.h"
#include "recognition/PixelFrame.h"
#include "tests/support/BmpFixture.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <utility>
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
    recognition::FillPixelBuffer(
        {bitmap.Width(), bitmap.Height(), [&](int y) { return std::as_const(bitmap).ScanLine(y); }},
        buffer.data(), kWidth, kRows);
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

void ReadPixelBuffer768x288(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(recognition::ReadPixelBuffer(bitmapFile()));
}
BENCHMARK(ReadPixelBuffer768x288);

// The picture area's size, and a photograph's.
constexpr int kAreaWidth = 559, kAreaHeight = 471, kLargeWidth = 4000, kLargeHeight = 3000;

void DrawReadyImage4000x3000(benchmark::State& state) {
  QImage image(kLargeWidth, kLargeHeight, QImage::Format_ARGB32);
  image.fill(Qt::darkGreen);
  QImage area(kAreaWidth, kAreaHeight, QImage::Format_ARGB32);
  QPainter painter(&area);
  for (auto _ : state) platform::StretchDraw(painter, area.rect(), image);
}
BENCHMARK(DrawReadyImage4000x3000)->Unit(benchmark::kMillisecond);

void RepaintBitmap4000x3000(benchmark::State& state) {
  platform::TBitmap bitmap;
  bitmap.SetSize(kLargeWidth, kLargeHeight);
  QImage area(kAreaWidth, kAreaHeight, QImage::Format_ARGB32);
  QPainter painter(&area);
  bitmap.Draw(painter, area.rect());  // the first paint after a load converts
  for (auto _ : state) bitmap.Draw(painter, area.rect());
}
BENCHMARK(RepaintBitmap4000x3000)->Unit(benchmark::kMillisecond);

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
