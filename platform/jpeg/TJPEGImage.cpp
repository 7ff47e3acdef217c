#include "platform/jpeg/TJPEGImage.h"
#include "platform/canvas/StretchDraw.h"

#include <QPainter>
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>

#include "common/Exception.h"
#include "common/JpegScans.h"
#include "common/PictureLimits.h"
#include "common/ReadWholeFile.h"

namespace platform {
namespace {

// libjpeg reports an error by calling error_exit, which must not return:
// it jumps back to the setjmp of the decoder that owns it.
struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

void jumpOnError(j_common_ptr info) {
  std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

void ignoreMessage(j_common_ptr, int) {}
void ignoreOutput(j_common_ptr) {}

std::string errorText(int msgCode) {
  return "JPEG error #" + std::to_string(msgCode);
}

// A decompressor over a memory buffer; its error manager jumps, warnings
// are dropped.
class Decompressor {
 public:
  Decompressor() {
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = jumpOnError;
    errors.base.emit_message = ignoreMessage;
    errors.base.output_message = ignoreOutput;
    jpeg_create_decompress(&info);
    // libjpeg's own buffers (a progressive file's coefficients) stay within
    // the picture limit: beyond it the load fails instead of allocating.
    info.mem->max_memory_to_use = static_cast<long>(common::kPictureLimits.maxBytes);
  }
  ~Decompressor() { jpeg_destroy_decompress(&info); }
  Decompressor(const Decompressor&) = delete;
  Decompressor& operator=(const Decompressor&) = delete;

  int msgCode() const { return errors.base.msg_code; }

  // libjpeg's own text of the last error.
  std::string message() {
    char text[JMSG_LENGTH_MAX];
    errors.base.format_message(reinterpret_cast<j_common_ptr>(&info), text);
    return text;
  }

  // May fail (an empty buffer): call it after setjmp.
  void readHeader(const std::vector<unsigned char>& data) {
    jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
  }

  jpeg_decompress_struct info{};
  ErrorManager errors{};
};

// A header libjpeg rejects, worded like the other readers' failures.
std::string loadFailure(Decompressor& jpeg, const std::string& gbkName) {
  std::string name = gbkName.empty() ? "" : " \"" + gbkName + "\"";
  return "JPEG image" + name + " is not valid: " + jpeg.message() + " (" +
         errorText(jpeg.msgCode()) + ")";
}

bool isGrayscale(const jpeg_decompress_struct& info) {
  return info.jpeg_color_space == JCS_GRAYSCALE;
}

bool isCmyk(const jpeg_decompress_struct& info) {
  return info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
}

QImage greyImage(int width, int height) {
  QImage image(width, height, QImage::Format_Indexed8);
  QList<QRgb> ramp(256);
  for (int i = 0; i < 256; ++i) ramp[i] = qRgb(i, i, i);
  image.setColorTable(ramp);
  return image;
}

// CMYK rows from libjpeg into RGB. Adobe files store each ink inverted: the
// stored value is then the light that the ink lets through.
void cmykRowToRgb(const JSAMPLE* cmyk, uchar* rgb, int width, bool inverted) {
  for (int x = 0; x < width; ++x, cmyk += 4, rgb += 3) {
    auto light = [&](int ink) { return inverted ? cmyk[ink] : 255 - cmyk[ink]; };
    for (int c = 0; c < 3; ++c) rgb[c] = static_cast<uchar>(light(c) * light(3) / 255);
  }
}

// Decodes into image, which has the file's size and depth; false when
// libjpeg gave up, the rows decoded until then staying in image.
bool decodeRows(Decompressor& jpeg, const std::vector<unsigned char>& data,
                QImage& image, std::vector<JSAMPLE>& cmykRow) {
  if (setjmp(jpeg.errors.jump)) return false;
  jpeg.readHeader(data);
  const bool cmyk = isCmyk(jpeg.info);
  jpeg.info.out_color_space = isGrayscale(jpeg.info) ? JCS_GRAYSCALE
                              : cmyk                 ? JCS_CMYK
                                                     : JCS_RGB;
  jpeg_start_decompress(&jpeg.info);
  if (cmyk) cmykRow.resize(std::size_t{jpeg.info.output_width} * 4);
  const int width = static_cast<int>(jpeg.info.output_width);
  const bool inverted = jpeg.info.saw_Adobe_marker;
  while (jpeg.info.output_scanline < jpeg.info.output_height) {
    uchar* line = image.scanLine(static_cast<int>(jpeg.info.output_scanline));
    JSAMPROW row = cmyk ? cmykRow.data() : line;
    if (jpeg_read_scanlines(&jpeg.info, &row, 1) != 1) break;
    if (cmyk) cmykRowToRgb(cmykRow.data(), line, width, inverted);
  }
  jpeg_finish_decompress(&jpeg.info);
  return true;
}

}  // namespace

void TJPEGImage::LoadFromFile(const common::FilePath& file) {
  Load(common::ReadWholeFile(file), file.gbk);
}

void TJPEGImage::LoadFromMemory(const unsigned char* data, std::size_t size,
                                const std::string& gbkName) {
  Load(std::vector<unsigned char>(data, data + size), gbkName);
}

void TJPEGImage::Load(std::vector<unsigned char> bytes, const std::string& gbkName) {
  Decompressor jpeg;
  if (setjmp(jpeg.errors.jump)) throw common::Exception(loadFailure(jpeg, gbkName));
  jpeg.readHeader(bytes);

  const bool grey = isGrayscale(jpeg.info);
  const std::size_t pixelBytes = std::size_t{jpeg.info.image_width} *
                                 jpeg.info.image_height * (grey ? 1 : 3);
  if (pixelBytes > common::kPictureLimits.maxBytes)
    throw common::Exception("JPEG image \"" + gbkName + "\" is too large: " +
                            std::to_string(jpeg.info.image_width) + " x " +
                            std::to_string(jpeg.info.image_height) + " pixels need more than " +
                            std::to_string(common::kPictureLimits.maxMiB()) + " MiB");
  if (common::countJpegScans(bytes.data(), bytes.size(), common::kMaxJpegScans + 1) >
      common::kMaxJpegScans)
    throw common::Exception("JPEG image \"" + gbkName + "\" has more than " +
                            std::to_string(common::kMaxJpegScans) +
                            " scans, each a pass over the whole picture");

  width_ = static_cast<int>(jpeg.info.image_width);
  height_ = static_cast<int>(jpeg.info.image_height);
  grayscale_ = grey;
  data_ = std::move(bytes);
  decoded_ = false;
  image_ = QImage();
  drawError_.reset();
}

const QImage& TJPEGImage::Image() {
  if (!decoded_ && !Empty()) {
    decoded_ = true;
    Decode();
  }
  return image_;
}

void TJPEGImage::Decode() {
  // Rows not reached because of damage stay black.
  image_ = grayscale_ ? greyImage(width_, height_)
                      : QImage(width_, height_, QImage::Format_RGB888);
  if (image_.isNull()) {
    drawError_ = errorText(JERR_OUT_OF_MEMORY);
    return;
  }
  image_.fill(0);

  Decompressor jpeg;
  std::vector<JSAMPLE> cmykRow;
  if (!decodeRows(jpeg, data_, image_, cmykRow)) drawError_ = errorText(jpeg.msgCode());
}

void TJPEGImage::Draw(QPainter& painter, const QRect& rect) {
  StretchDraw(painter, rect, Image());
}

std::optional<std::string> TJPEGImage::TakeDrawError() {
  std::optional<std::string> error;
  error.swap(drawError_);
  return error;
}

}  // namespace platform
