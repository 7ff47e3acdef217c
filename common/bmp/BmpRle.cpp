#include "common/bmp/BmpRle.h"

#include "common/bmp/BmpHeader.h"

#include "common/Exception.h"

#include <cstdint>
#include <string>

namespace bmp {
namespace {

// An encoder spends at least two bytes (an end of line) on a blank row, so a
// real stream holds at most 8192 pixel bytes per byte, even 16384 wide.
// Deltas and an early end of bitmap can state far more pictures than that.
constexpr std::uint64_t kMaxPixelBytesPerStreamByte = 8192;
// Below this a picture is allocated whatever its stream.
constexpr std::uint64_t kPixelBytesAnyStreamMayState = std::uint64_t{16} << 20;

void requireStreamHoldsPicture(std::size_t size, int width, int height, PixelLayout layout) {
  requireAllocatableSize(width, height, layout);
  const std::uint64_t bytes = rowStride(layout, width) * static_cast<std::uint64_t>(height);
  // The fewest bytes a real stream spends on the picture.
  const std::uint64_t fewestStreamBytes =
      (bytes + kMaxPixelBytesPerStreamByte - 1) / kMaxPixelBytesPerStreamByte;
  if (bytes <= kPixelBytesAnyStreamMayState || fewestStreamBytes <= size) return;
  throw common::Exception(
      "Bitmap of " + std::to_string(width) + " x " + std::to_string(height) +
      " pixels is too large for its " + std::to_string(size) +
      " bytes of run-length data: it would need " + std::to_string((bytes + (1 << 20) - 1) >> 20) +
      " MiB");
}

enum : unsigned char { kEndOfLine = 0, kEndOfBitmap = 1, kDelta = 2 };

// The write position; the file's rows go from the bottom row up. Without an
// image it only checks that every pixel lands inside the picture.
class Cursor {
 public:
  Cursor(int width, int height, Image* image) : width_(width), image_(image), y_(height - 1) {}

  void put(unsigned index) {
    if (x_ >= width_ || y_ < 0) failInvalid();
    const auto x = static_cast<std::size_t>(x_++);
    if (!image_) return;
    unsigned char* row = image_->row(static_cast<int>(y_));
    if (image_->layout == PixelLayout::Indexed8) {
      row[x] = static_cast<unsigned char>(index);
    } else {
      const unsigned shift = x % 2 ? 0 : 4;
      row[x / 2] = static_cast<unsigned char>(row[x / 2] | (index & 15u) << shift);
    }
  }
  void endLine() { x_ = 0; --y_; }
  void move(unsigned dx, unsigned dy) { x_ += dx; y_ -= dy; }
  bool pastLastRow() const { return y_ < 0; }

 private:
  int width_;
  Image* image_;
  std::int64_t x_ = 0;
  std::int64_t y_;
};

// Walks the codes, writing into the image when there is one.
void walk(const unsigned char* data, std::size_t size, int width, int height, bool four,
          Image* image) {
  // The i-th pixel of a run or absolute block whose bytes start at p.
  auto pixel = [four](const unsigned char* p, unsigned i, bool repeated) -> unsigned {
    if (!four) return repeated ? p[0] : p[i];
    const unsigned char byte = repeated ? p[0] : p[i / 2];
    return i % 2 ? byte & 15u : byte >> 4;
  };
  Cursor cursor(width, height, image);
  std::size_t pos = 0;
  while (true) {
    if (size - pos < 2) {
      if (cursor.pastLastRow()) return;  // the last end-of-line stood for the end
      failInvalid();
    }
    const unsigned count = data[pos];
    const unsigned code = data[pos + 1];
    pos += 2;
    if (count > 0) {
      for (unsigned i = 0; i < count; ++i) cursor.put(pixel(data + pos - 1, i, true));
    } else if (code == kEndOfLine) {
      cursor.endLine();
    } else if (code == kEndOfBitmap) {
      return;
    } else if (code == kDelta) {
      if (size - pos < 2) failInvalid();
      cursor.move(data[pos], data[pos + 1]);
      pos += 2;
    } else {
      const std::size_t bytes = four ? (code + 1) / 2 : code;
      if (size - pos < bytes) failInvalid();
      for (unsigned i = 0; i < code; ++i) cursor.put(pixel(data + pos, i, false));
      pos += bytes + bytes % 2;  // blocks are padded to a 16-bit boundary
      if (pos > size) pos = size;
    }
  }
}

}  // namespace

void checkRle(const unsigned char* data, std::size_t size, int width, int height,
              PixelLayout layout) {
  requireStreamHoldsPicture(size, width, height, layout);
  walk(data, size, width, height, layout == PixelLayout::Indexed4, nullptr);
}

void decodeRle(const unsigned char* data, std::size_t size, Image& image) {
  walk(data, size, image.width, image.height, image.layout == PixelLayout::Indexed4, &image);
}

}  // namespace bmp
