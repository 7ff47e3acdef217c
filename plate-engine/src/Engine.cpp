#include "plate-engine/src/Engine.h"

#include "common/gbk/Gbk.h"
#include "engine/EngineLimits.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

namespace plate {
namespace {

// Pixels of a picture whose memory is kept for the next (4.5 million, the
// largest JPEG decoded at full size: 13.5 MB).
constexpr std::size_t kKeptPixels = 4'500'000;

bool readsFields(int modeCode) { return modeCode == 5 || modeCode == 11 || modeCode == 12; }

// Half of a frame of two fields, stretched back to full height.
cv::Mat stretchedField(const cv::Mat& field) {
  cv::Mat stretched;
  cv::resize(field, stretched, cv::Size(field.cols, field.rows * 2), 0, 0, cv::INTER_LINEAR);
  return stretched;
}

std::optional<PlateResult> better(std::optional<PlateResult> a, std::optional<PlateResult> b) {
  if (!a) return b;
  if (!b) return a;
  return b->score > a->score ? b : a;
}

// A result read on a stretched field, in the frame's rows.
std::optional<PlateResult> fromField(std::optional<PlateResult> result, int fieldTop) {
  if (!result) return result;
  cv::Rect& r = result->bounds;
  const int top = r.y / 2, bottom = (r.y + r.height + 1) / 2;
  r = cv::Rect(r.x, fieldTop + top, r.width, std::max(1, bottom - top));
  return result;
}

// A picture decoded at reduced size: scaled decoding rounds each side up, so
// each side has a scale of its own.
double scaleOf(int decoded, int file) { return static_cast<double>(decoded) / file; }

// A region of the file's picture in decoded pixels.
cv::Rect toDecoded(const cv::Rect& region, const Picture& picture) {
  const double x = scaleOf(picture.bgr.cols, picture.fileSize.width);
  const double y = scaleOf(picture.bgr.rows, picture.fileSize.height);
  return cv::Rect(static_cast<int>(region.x * x), static_cast<int>(region.y * y),
                  static_cast<int>(region.width * x), static_cast<int>(region.height * y));
}

// Bounds in decoded pixels as pixels of the file's picture, within it.
cv::Rect toFile(const cv::Rect& bounds, const cv::Size& decoded, const cv::Size& file) {
  const double x = scaleOf(decoded.width, file.width), y = scaleOf(decoded.height, file.height);
  const auto across = [&](int v) {
    return std::clamp(static_cast<int>(std::lround(v / x)), 0, file.width);
  };
  const auto down = [&](int v) {
    return std::clamp(static_cast<int>(std::lround(v / y)), 0, file.height);
  };
  return cv::Rect(cv::Point(across(bounds.x), down(bounds.y)),
                  cv::Point(across(bounds.x + bounds.width), down(bounds.y + bounds.height)));
}

Recognition finish(const std::optional<PlateResult>& result, const cv::Size& decoded,
                   const cv::Size& file) {
  Recognition recognition;
  if (!result) return recognition;
  recognition.text = gbk::fromUtf8(result->text);
  recognition.bounds = toFile(result->bounds, decoded, file);
  recognition.confidence = std::clamp(static_cast<int>(std::lround(result->score * 100)), 0, 100);
  return recognition;
}

}  // namespace

Engine::Engine(const Recognizer& recognizer) : recognizer_(recognizer) {}

std::optional<PlateResult> Engine::readWithFields(const cv::Mat& bgr) const {
  auto best = recognizer_.recognise(bgr);
  const int half = bgr.rows / 2;
  if (half < 8) return best;
  best = better(best, fromField(recognizer_.recognise(
                                    stretchedField(bgr(cv::Rect(0, 0, bgr.cols, half)))),
                                0));
  best = better(best, fromField(recognizer_.recognise(
                                    stretchedField(bgr(cv::Rect(0, half, bgr.cols, half)))),
                                half));
  return best;
}

Recognition Engine::recognisePicture(const Picture& picture, int modeCode) const {
  const auto result =
      readsFields(modeCode) ? readWithFields(picture.bgr) : recognizer_.recognise(picture.bgr);
  return finish(result, picture.bgr.size(), picture.fileSize);
}

Picture Engine::load(std::string_view gbkPath) const {
  Picture picture = loadPicture(gbkPath, std::move(lastPixels_));
  lastPixels_.release();
  if (picture.bgr.total() <= kKeptPixels) lastPixels_ = picture.bgr;
  return picture;
}

Recognition Engine::recogniseFile(std::string_view gbkPath, int modeCode) const {
  return recognisePicture(load(gbkPath), modeCode);
}

Recognition Engine::recogniseFileInRegion(std::string_view gbkPath, const cv::Rect& region) const {
  const Picture picture = load(gbkPath);
  const cv::Rect clipped =
      toDecoded(region, picture) & cv::Rect(0, 0, picture.bgr.cols, picture.bgr.rows);
  if (clipped.width >= 16 && clipped.height >= 8) {
    auto result = recognizer_.recognise(picture.bgr(clipped));
    if (result) {
      result->bounds += clipped.tl();
      return finish(result, picture.bgr.size(), picture.fileSize);
    }
  }
  return finish(recognizer_.recognise(picture.bgr), picture.bgr.size(), picture.fileSize);
}

Recognition Engine::recogniseFrame(const unsigned char* pixels) const {
  const cv::Mat bottomUp(engine::kFrameHeight, engine::kFrameWidth, CV_8UC3,
                         const_cast<unsigned char*>(pixels), engine::kFrameRowBytes);
  cv::Mat frame;
  cv::flip(bottomUp, frame, 0);  // copies: nothing of the caller's is kept
  auto best = recognizer_.recognise(frame);
  best = better(best, fromField(recognizer_.recognise(stretchedField(frame)), 0));
  return finish(best, frame.size(), frame.size());
}

}  // namespace plate
