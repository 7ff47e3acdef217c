// The five functions of libOutPutDLL.so, with the signatures of
// engine/OutPutDLL.h. Nothing thrown inside leaves them: a failure of any
// kind answers with an empty text, and they are noexcept besides. That is why
// this file does not include the header, whose declarations leave other
// engines free of an exception specification.
#include "plate-engine/src/DefaultEngine.h"
#include "plate-engine/src/ModelFolder.h"
#include "plate-engine/src/OpenCvThreads.h"

#include "common/PictureLimits.h"
#include "engine/EngineLimits.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

namespace {

// The networks and the buffers they keep serve one call at a time: calls
// from several threads wait for each other.
std::mutex oneCallAtATime;
std::unique_ptr<plate::DefaultEngine> theEngine;
bool loadFailed = false;

// The models are loaded at initialisation, or at the first recognition when
// the caller skipped it. Models that cannot be loaded are named once on
// standard error, with the reason; every recognition then gives an empty
// text.
const plate::Engine* engineInstance() {
  if (!theEngine && !loadFailed) {
    try {
      theEngine = std::make_unique<plate::DefaultEngine>(plate::modelFolder());
    } catch (const std::exception& e) {
      loadFailed = true;
      std::fprintf(stderr, "libOutPutDLL.so: cannot load the plate models: %s\n", e.what());
    } catch (...) {
      loadFailed = true;
      std::fprintf(stderr, "libOutPutDLL.so: cannot load the plate models\n");
    }
  }
  return theEngine ? &theEngine->engine() : nullptr;
}

// The region left, top, right, bottom, either way round. Each edge is first
// held within the largest picture, which leaves what it cuts from any
// picture as it was and keeps its width and height from overflowing.
cv::Rect regionOf(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  const auto held = [](int32_t v) { return std::clamp(v, 0, common::kPictureLimits.maxSide); };
  return cv::Rect(cv::Point(held(left), held(top)), cv::Point(held(right), held(bottom)));
}

uint16_t toCell(int value) { return static_cast<uint16_t>(std::clamp(value, 0, 65535)); }

void writeResult(const plate::Recognition& recognition, char* result, uint16_t* top,
                 uint16_t* left, uint16_t* bottom, uint16_t* right) {
  if (!result) return;
  const std::size_t length = std::min(recognition.text.size(), engine::kResultBufferSize - 1);
  std::memcpy(result, recognition.text.data(), length);
  result[length] = '\0';
  if (length == 0) return;
  const cv::Rect& r = recognition.bounds;
  if (top) *top = toCell(r.y);
  if (left) *left = toCell(r.x);
  if (bottom) *bottom = toCell(r.y + r.height);
  if (right) *right = toCell(r.x + r.width);
}

template <typename Run>
int32_t recognise(char* result, uint16_t* top, uint16_t* left, uint16_t* bottom,
                  uint16_t* right, Run run) noexcept {
  if (result) result[0] = '\0';
  try {
    const std::lock_guard lock(oneCallAtATime);
    const plate::OpenCvThreads oneThread(1);
    const plate::Engine* engine = engineInstance();
    if (!engine) return 0;
    const plate::Recognition recognition = run(*engine);
    writeResult(recognition, result, top, left, bottom, right);
    return recognition.text.empty() ? 0 : recognition.confidence;
  } catch (...) {
    if (result) result[0] = '\0';
    return 0;
  }
}

}  // namespace

extern "C" {

// The province prefix is not used: the reader reads every province itself.
int32_t Delphi_InitGetPlate(const char*, int32_t, int32_t) noexcept {
  try {
    const std::lock_guard lock(oneCallAtATime);
    const plate::OpenCvThreads oneThread(1);
    return engineInstance() ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

int32_t Delphi_GetPlateCarInfo(const char* path, char* result, uint16_t* top, uint16_t* left,
                               uint16_t* bottom, uint16_t* right, int32_t modeCode) noexcept {
  return recognise(result, top, left, bottom, right, [&](const plate::Engine& engine) {
    if (!path) return plate::Recognition{};
    return engine.recogniseFile(path, modeCode);
  });
}

int32_t Delphi_VTGetPlate(const char* path, int32_t regionLeft, int32_t regionTop,
                          int32_t regionRight, int32_t regionBottom, char* result, uint16_t* top,
                          uint16_t* left, uint16_t* bottom, uint16_t* right) noexcept {
  return recognise(result, top, left, bottom, right, [&](const plate::Engine& engine) {
    if (!path) return plate::Recognition{};
    return engine.recogniseFileInRegion(
        path, regionOf(regionLeft, regionTop, regionRight, regionBottom));
  });
}

int32_t Delphi_RunPlate(char* result, unsigned char* pixels, uint16_t* top, uint16_t* left,
                        uint16_t* bottom, uint16_t* right) noexcept {
  return recognise(result, top, left, bottom, right, [&](const plate::Engine& engine) {
    if (!pixels) return plate::Recognition{};
    return engine.recogniseFrame(pixels);
  });
}

int32_t Delphi_FreeGetPlate(void) noexcept {
  try {
    const std::lock_guard lock(oneCallAtATime);
    theEngine.reset();
    loadFailed = false;
  } catch (...) {
  }
  return 0;
}

}  // extern "C"
