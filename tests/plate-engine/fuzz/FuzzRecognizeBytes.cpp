// The engine on arbitrary file bytes: decoding and reading must never crash,
// whatever the bytes claim.
#include "plate-engine/src/DefaultEngine.h"
#include "plate-engine/src/ModelFolder.h"
#include "plate-engine/src/Picture.h"

#include <opencv2/core/utility.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Entry point that libFuzzer calls once per generated input, in one process.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  // The static initialiser runs on the first input only, so the models load once and later inputs
  // reuse the same engine.
  static const std::unique_ptr<plate::DefaultEngine> loaded = [] {
    cv::setNumThreads(1);
    return std::make_unique<plate::DefaultEngine>(plate::modelFolder());
  }();
  const plate::Engine* engine = &loaded->engine();
  const std::vector<unsigned char> bytes(data, data + size);
  // PictureError is the one accepted failure; another exception type escapes and ends the run.
  try {
    const plate::Picture picture = plate::decodePicture(bytes);
    for (const int mode : {4, 5}) (void)engine->recognisePicture(picture, mode);
  } catch (const plate::PictureError&) {
  }
  return 0;
}
