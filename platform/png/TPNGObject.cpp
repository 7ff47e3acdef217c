#include "platform/png/TPNGObject.h"
#include "platform/canvas/StretchDraw.h"

#include <QPainter>
#include <csetjmp>
#include <cstring>
#include <png.h>
#include <vector>

#include "common/Exception.h"
#include "common/PictureLimits.h"
#include "common/ReadWholeFile.h"

namespace platform {
namespace {

// The file in memory, and libpng's message when it gave up.
struct ReadState {
  const unsigned char* data;
  std::size_t size;
  std::size_t offset = 0;
  std::string error;
};

// libpng's error callback must not return: it keeps the message and jumps
// back to the setjmp of the step that failed.
void onError(png_structp png, png_const_charp message) {
  static_cast<ReadState*>(png_get_error_ptr(png))->error = message;
  png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

void readBytes(png_structp png, png_bytep out, png_size_t length) {
  auto* state = static_cast<ReadState*>(png_get_io_ptr(png));
  if (length > state->size - state->offset) png_error(png, "Unexpected end of file");
  std::memcpy(out, state->data + state->offset, length);
  state->offset += length;
}

// A libpng read struct and its info struct, destroyed on every way out.
class Reader {
 public:
  explicit Reader(ReadState& state) {
    png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, onError, onWarning);
    if (png) info = png_create_info_struct(png);
    if (png) png_set_read_fn(png, &state, readBytes);
  }
  ~Reader() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  png_structp png = nullptr;
  png_infop info = nullptr;
};

// What the header says the decoded picture will be.
struct Layout {
  int width = 0;
  int height = 0;
  bool indexed = false;
  int pixelDepth = 0;
  bool alphaChannel = false;
  QList<QRgb> colorTable;
  std::optional<QRgb> transparentColor;
};

QRgb opaque(int grey) { return qRgb(grey, grey, grey); }

int scaleTo8(int value, int bitDepth) {
  return bitDepth == 16 ? (value * 255 + 32767) / 65535 : value;
}

// Palette files: the palette with the tRNS alphas; one fully transparent
// entry among opaque ones is a single transparent colour.
void paletteTable(png_structp png, png_infop info, Layout& layout) {
  png_colorp palette = nullptr;
  int count = 0;
  png_get_PLTE(png, info, &palette, &count);
  png_bytep alphas = nullptr;
  int alphaCount = 0;
  png_get_tRNS(png, info, &alphas, &alphaCount, nullptr);
  int notOpaque = 0;
  int seeThroughIndex = -1;
  for (int i = 0; i < count; ++i) {
    int alpha = i < alphaCount ? alphas[i] : 255;
    layout.colorTable[i] = qRgba(palette[i].red, palette[i].green, palette[i].blue, alpha);
    if (alpha != 255) ++notOpaque;
    if (alpha == 0) seeThroughIndex = i;
  }
  if (notOpaque == 1 && seeThroughIndex >= 0)
    layout.transparentColor = layout.colorTable[seeThroughIndex] | 0xFF000000u;
}

// Greyscale files of up to 8 bits: a grey ramp, tRNS naming one grey.
void greyTable(png_structp png, png_infop info, int bitDepth, Layout& layout) {
  const int top = (1 << bitDepth) - 1;
  for (int i = 0; i <= top; ++i) layout.colorTable[i] = opaque(i * 255 / top);
  png_color_16p key = nullptr;
  if (png_get_tRNS(png, info, nullptr, nullptr, &key) && key && key->gray <= top) {
    layout.transparentColor = layout.colorTable[key->gray];
    layout.colorTable[key->gray] &= 0x00FFFFFFu;
  }
}

// Reads the chunks before the image data; false when libpng failed.
bool readInfo(Reader& reader, Layout& layout) {
  if (setjmp(png_jmpbuf(reader.png))) return false;
  png_read_info(reader.png, reader.info);
  layout.width = static_cast<int>(png_get_image_width(reader.png, reader.info));
  layout.height = static_cast<int>(png_get_image_height(reader.png, reader.info));
  return true;
}

// Sets libpng's transforms, which allocates its row buffers; false when
// libpng failed.
bool setTransforms(Reader& reader, Layout& layout) {
  png_structp png = reader.png;
  png_infop info = reader.info;
  if (setjmp(png_jmpbuf(png))) return false;
  const int colorType = png_get_color_type(png, info);
  const int bitDepth = png_get_bit_depth(png, info);
  layout.indexed = colorType == PNG_COLOR_TYPE_PALETTE ||
                   (colorType == PNG_COLOR_TYPE_GRAY && bitDepth <= 8);
  if (layout.indexed) {
    layout.pixelDepth = bitDepth;
    layout.colorTable = QList<QRgb>(256, qRgb(0, 0, 0));
    png_set_packing(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE) paletteTable(png, info, layout);
    else greyTable(png, info, bitDepth, layout);
  } else {
    layout.pixelDepth = 24;
    layout.alphaChannel = (colorType & PNG_COLOR_MASK_ALPHA) != 0;
    png_color_16p key = nullptr;
    if (png_get_tRNS(png, info, nullptr, nullptr, &key) && key) {
      const bool grey = colorType == PNG_COLOR_TYPE_GRAY;
      layout.transparentColor = qRgb(scaleTo8(grey ? key->gray : key->red, bitDepth),
                                     scaleTo8(grey ? key->gray : key->green, bitDepth),
                                     scaleTo8(grey ? key->gray : key->blue, bitDepth));
      png_set_tRNS_to_alpha(png);
    }
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  }
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  return true;
}

bool readRows(Reader& reader, std::vector<png_bytep>& rows) {
  if (setjmp(png_jmpbuf(reader.png))) return false;
  png_read_image(reader.png, rows.data());
  png_read_end(reader.png, nullptr);
  return true;
}

std::string failure(const std::string& gbkName, const std::string& reason) {
  std::string name = gbkName.empty() ? "" : " \"" + gbkName + "\"";
  return "PNG image" + name + " is not valid: " + reason;
}

}  // namespace

void TPNGObject::LoadFromFile(const common::FilePath& file) {
  std::vector<unsigned char> bytes = common::ReadWholeFile(file);
  LoadFromMemory(bytes.data(), bytes.size(), file.gbk);
}

void TPNGObject::LoadFromMemory(const unsigned char* data, std::size_t size,
                                const std::string& gbkName) {
  if (size < 8 || png_sig_cmp(data, 0, 8) != 0)
    throw common::Exception(failure(gbkName, "Not a PNG file"));
  ReadState state{data, size, 0, {}};
  Reader reader(state);
  if (!reader.png || !reader.info) throw common::Exception(failure(gbkName, "Out of memory"));
  // libpng allocates these chunks whole at the length they claim, and only
  // warns when the claim passes its limit; the picture needs none of them,
  // so they are skipped as they are read.
  static const png_byte kUnused[] = "zTXt\0tEXt\0iTXt\0sPLT\0pCAL\0sCAL\0eXIf";
  png_set_keep_unknown_chunks(reader.png, PNG_HANDLE_CHUNK_NEVER, kUnused, 7);

  Layout layout;
  if (!readInfo(reader, layout)) throw common::Exception(failure(gbkName, state.error));
  // Four bytes a pixel at most: checked before libpng allocates its rows.
  const std::size_t bytes = std::size_t{static_cast<unsigned>(layout.width)} *
                            static_cast<unsigned>(layout.height) * 4;
  if (bytes > common::kPictureLimits.maxBytes)
    throw common::Exception(
        failure(gbkName, std::to_string(layout.width) + " x " + std::to_string(layout.height) +
                             " pixels need more than " +
                             std::to_string(common::kPictureLimits.maxMiB()) + " MiB"));
  if (!setTransforms(reader, layout)) throw common::Exception(failure(gbkName, state.error));

  QImage image(layout.width, layout.height,
               layout.indexed ? QImage::Format_Indexed8 : QImage::Format_RGBA8888);
  if (image.isNull()) throw common::Exception(failure(gbkName, "Out of memory"));
  if (layout.indexed) image.setColorTable(layout.colorTable);
  std::vector<png_bytep> rows(static_cast<std::size_t>(layout.height));
  for (int y = 0; y < layout.height; ++y) rows[static_cast<std::size_t>(y)] = image.scanLine(y);
  if (!readRows(reader, rows)) throw common::Exception(failure(gbkName, state.error));

  image_ = std::move(image);
  pixelDepth_ = layout.pixelDepth;
  alphaChannel_ = layout.alphaChannel;
  transparentColor_ = layout.transparentColor;
}

void TPNGObject::Draw(QPainter& painter, const QRect& rect) const {
  if (Empty()) return;
  StretchDraw(painter, rect, image_);
}

}  // namespace platform
