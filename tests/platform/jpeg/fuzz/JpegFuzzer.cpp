// Loads a JPEG and gives it its first draw, as the picture area does.
#include <QImage>
#include <QPainter>
#include <cstddef>
#include <cstdint>

#include "common/Exception.h"
#include "platform/jpeg/TJPEGImage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::TJPEGImage jpeg;
  try {
    jpeg.LoadFromMemory(data, size, "fuzz.jpg");
  } catch (const common::Exception&) {
    return 0;
  }
  // Huge pictures are sound but slow to decode; they waste fuzzing time.
  if (std::int64_t{jpeg.Width()} * jpeg.Height() > 4'000'000) return 0;
  QImage canvas(64, 48, QImage::Format_RGB32);
  QPainter painter(&canvas);
  jpeg.Draw(painter, canvas.rect());
  painter.end();
  (void)jpeg.TakeDrawError();
  return 0;
}
