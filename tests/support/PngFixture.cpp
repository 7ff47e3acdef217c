#include "tests/support/PngFixture.h"

#include <png.h>
#include <stdexcept>

namespace fixture {
namespace {

void append(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

int channels(int colorType) {
  switch (colorType) {
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 1;
  }
}

}  // namespace

std::vector<unsigned char> MakePng(const PngContent& content) {
  std::vector<unsigned char> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::logic_error("libpng cannot write the fixture");
  }
  png_set_write_fn(png, &out, append, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(content.width),
               static_cast<png_uint_32>(content.height), content.bitDepth, content.colorType,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  for (std::uint32_t c : content.palette)
    palette.push_back({static_cast<png_byte>(c >> 16), static_cast<png_byte>(c >> 8),
                       static_cast<png_byte>(c)});
  if (!palette.empty())
    png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  png_color_16 key{};
  if (content.keyGrey) key.gray = *content.keyGrey;
  if (content.keyRed) key.red = *content.keyRed, key.green = *content.keyGreen, key.blue = *content.keyBlue;
  if (!content.paletteAlpha.empty() || content.keyGrey || content.keyRed)
    png_set_tRNS(png, info, content.paletteAlpha.data(), static_cast<int>(content.paletteAlpha.size()),
                 &key);
  png_write_info(png, info);
  if (content.bitDepth < 8) png_set_packing(png);

  const std::size_t perRow = static_cast<std::size_t>(content.width * channels(content.colorType));
  std::vector<png_byte> row(perRow * (content.bitDepth == 16 ? 2 : 1));
  for (int y = 0; y < content.height; ++y) {
    for (std::size_t i = 0; i < perRow; ++i) {
      std::uint16_t v = content.samples[static_cast<std::size_t>(y) * perRow + i];
      if (content.bitDepth == 16) {
        row[2 * i] = static_cast<png_byte>(v >> 8);
        row[2 * i + 1] = static_cast<png_byte>(v & 0xFF);
      } else {
        row[i] = static_cast<png_byte>(v);
      }
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace fixture
