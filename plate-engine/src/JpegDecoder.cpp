#include "plate-engine/src/JpegDecoder.h"

#include "plate-engine/src/ImageHeader.h"
#include "plate-engine/src/Picture.h"

#include <csetjmp>
#include <cstdio>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include <algorithm>
#include <string>

namespace plate {
namespace {

struct JumpingErrors {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// libjpeg's error_exit must not return: it jumps back to the decoder.
[[noreturn]] void jumpBack(j_common_ptr info) {
  auto* errors = reinterpret_cast<JumpingErrors*>(info->err);
  errors->base.format_message(info, errors->message);
  std::longjmp(errors->jump, 1);
}

// Warnings (corrupt data that libjpeg works around) are not printed.
void keepQuiet(j_common_ptr, int) {}

enum class Outcome { Decoded, NotBgr, OutOfRange, Failed };

// Only plain C objects live in this frame, so that the jump back from
// libjpeg skips no destructor.
Outcome decode(jpeg_decompress_struct& jpeg, JumpingErrors& errors, const unsigned char* data,
               std::size_t size, int scaleDenominator, cv::Mat& out) {
  jpeg.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = jumpBack;
  errors.base.emit_message = keepQuiet;
  errors.message[0] = '\0';
  if (setjmp(errors.jump)) return Outcome::Failed;
  jpeg_create_decompress(&jpeg);
  jpeg_mem_src(&jpeg, data, static_cast<unsigned long>(size));
  jpeg_read_header(&jpeg, TRUE);
  if (!isDecodableSize({static_cast<int>(std::min(jpeg.image_width, 1u << 30)),
                        static_cast<int>(std::min(jpeg.image_height, 1u << 30))}))
    return Outcome::OutOfRange;
  if (jpeg.jpeg_color_space == JCS_CMYK || jpeg.jpeg_color_space == JCS_YCCK)
    return Outcome::NotBgr;
  jpeg.out_color_space = JCS_EXT_BGR;
  jpeg.scale_num = 1;
  jpeg.scale_denom = static_cast<unsigned int>(scaleDenominator);
  jpeg_start_decompress(&jpeg);
  out.create(static_cast<int>(jpeg.output_height), static_cast<int>(jpeg.output_width), CV_8UC3);
  constexpr int kRowsAtOnce = 16;
  JSAMPROW rows[kRowsAtOnce];
  while (jpeg.output_scanline < jpeg.output_height) {
    const int first = static_cast<int>(jpeg.output_scanline);
    const int count = std::min(kRowsAtOnce, out.rows - first);
    for (int i = 0; i < count; ++i) rows[i] = out.ptr(first + i);
    jpeg_read_scanlines(&jpeg, rows, static_cast<JDIMENSION>(count));
  }
  jpeg_finish_decompress(&jpeg);
  return Outcome::Decoded;
}

}  // namespace

bool decodeJpegBgr(const unsigned char* data, std::size_t size, int scaleDenominator,
                   cv::Mat& out) {
  jpeg_decompress_struct jpeg{};
  JumpingErrors errors{};
  const Outcome outcome = decode(jpeg, errors, data, size, scaleDenominator, out);
  jpeg_destroy_decompress(&jpeg);
  if (outcome == Outcome::OutOfRange) throw PictureError("picture size is out of range");
  if (outcome == Outcome::Failed)
    throw PictureError(std::string("damaged picture data: ") + errors.message);
  return outcome == Outcome::Decoded;
}

}  // namespace plate
