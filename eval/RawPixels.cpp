#include "eval/RawPixels.h"

#include "platform/Exception.h"

namespace eval {

// TODO(bmp): decode with TBitmap and FillPixelBuffer once they are merged.
std::vector<unsigned char> readPixelBuffer(const std::string&) {
  throw platform::Exception("mode 3 needs the BMP decoder, which is not built yet");
}

}  // namespace eval
