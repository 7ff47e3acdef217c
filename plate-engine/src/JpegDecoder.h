// JPEG decoding straight into BGR rows with libjpeg-turbo. OpenCV 4.6
// decodes into RGB and swaps every pixel after, which takes longer than the
// decoding itself; the pixels are the same.
#pragma once

#include <opencv2/core.hpp>

#include <cstddef>

namespace plate {

// Decodes a JPEG at 1 / scaleDenominator of its size (1, 2, 4 or 8, by
// libjpeg's scaled decoding) into out, as 8-bit BGR; out's memory is kept
// when it already has that size and type. Returns false, with out left
// alone, for a colour space that libjpeg does not turn into BGR (CMYK and
// YCCK). Throws PictureError when the frame is beyond the picture limits
// or, with libjpeg's message, when the data cannot be decoded. A file that
// ends early is decoded as far as it goes, the rest grey, as libjpeg does.
bool decodeJpegBgr(const unsigned char* data, std::size_t size, int scaleDenominator,
                   cv::Mat& out);

}  // namespace plate
