// The first paint of a 1920 x 1080 JPEG (load, decode at full size, stretch
// into the 559 x 471 picture area) against libjpeg-turbo decoding the same
// file alone. The goal: at most 1.5 times the baseline.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <cstdio>
#include <jpeglib.h>

#include "tests/support/JpegFixture.h"
#include "tests/support/TempDir.h"
#include "platform/jpeg/TJPEGImage.h"

namespace {

// Members are initialised in the order written, and path needs both dir and bytes, so the order
// must stay.
struct Sample {
  TempDir dir;
  fixture::Bytes bytes = fixture::MakePhotoLikeJpeg(1920, 1080);
  std::string path = dir.write("scene.jpg", bytes);
};

// The sample is built once, at the first call. Both benchmarks call this before their timed loop,
// so encoding and writing the file are not measured.
const Sample& sample() {
  static const Sample s;
  return s;
}

void LibjpegDecodeAlone(benchmark::State& state) {
  const fixture::Bytes& bytes = sample().bytes;
  std::vector<JSAMPLE> pixels(1920 * 1080 * 3);
  for (auto _ : state) {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    // The standard error manager ends the process on a fatal error, so the loop needs no error
    // path.
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // jpeg_read_header sets a default output colour space, so this has to follow it and precede
    // jpeg_start_decompress.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    while (info.output_scanline < info.output_height) {
      JSAMPROW row = &pixels[std::size_t{info.output_scanline} * 1920 * 3];
      jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(LibjpegDecodeAlone)->Unit(benchmark::kMillisecond);

void FirstPaint(benchmark::State& state) {
  const std::string& path = sample().path;
  QImage area(559, 471, QImage::Format_RGB32);
  for (auto _ : state) {
    // A new object in each round keeps a picture decoded earlier from being reused.
    platform::TJPEGImage jpeg;
    jpeg.LoadFromFile(path);
    QPainter painter(&area);
    jpeg.Draw(painter, area.rect());
    painter.end();
    benchmark::DoNotOptimize(area.constBits());
  }
}
BENCHMARK(FirstPaint)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
