#include "Engine.h"

#include "engine/EngineLimits.h"
#include "platform/gbk/Gbk.h"

#include <opencv2/imgproc.hpp>

#include <cmath>

namespace plate {
namespace {

bool readsFields(int modeCode) {
  return modeCode == 5 || modeCode == 11 || modeCode == 12;
}

// Half of a frame of two fields (or one field of an interlaced frame),
// stretched back to full height.
cv::Mat stretchedField(const cv::Mat& field) {
  cv::Mat stretched;
  cv::resize(field, stretched, cv::Size(field.cols, field.rows * 2), 0, 0,
             cv::INTER_LINEAR);
  return stretched;
}

std::optional<PlateReading> better(std::optional<PlateReading> a,
                                   std::optional<PlateReading> b) {
  if (!a) return b;
  if (!b) return a;
  return b->score > a->score ? b : a;
}

std::optional<PlateReading> fromField(std::optional<PlateReading> reading,
                                      int fieldTop) {
  if (!reading) return reading;
  cv::Rect& r = reading->bounds;
  const int top = r.y / 2, bottom = (r.y + r.height + 1) / 2;
  r = cv::Rect(r.x, fieldTop + top, r.width, std::max(1, bottom - top));
  return reading;
}

}  // namespace

Engine::Engine(const std::string& modelFolder) : reader_(modelFolder) {}

void Engine::setProvincePrefix(std::string_view gbkPrefix) {
  const auto characters = splitCharacters(gbk::toUtf8(gbkPrefix));
  reader_.setFallbackProvince(characters.empty() ? "" : characters.front());
}

std::optional<PlateReading> Engine::readWithFields(const cv::Mat& bgr) const {
  auto best = reader_.read(bgr);
  const int half = bgr.rows / 2;
  if (half < 8) return best;
  best = better(best, fromField(reader_.read(stretchedField(
                                    bgr(cv::Rect(0, 0, bgr.cols, half)))),
                                0));
  best = better(best, fromField(reader_.read(stretchedField(
                                    bgr(cv::Rect(0, half, bgr.cols, half)))),
                                half));
  return best;
}

Recognition Engine::finish(const std::optional<PlateReading>& reading,
                           double scale) const {
  Recognition result;
  if (!reading) return result;
  result.text = gbk::fromUtf8(reading->text);
  const cv::Rect& r = reading->bounds;
  const auto toFile = [scale](int v) {
    return static_cast<int>(std::lround(v / scale));
  };
  result.bounds = cv::Rect(toFile(r.x), toFile(r.y), toFile(r.width),
                           toFile(r.height));
  result.confidence =
      std::clamp(static_cast<int>(std::lround(reading->score * 100)), 0, 100);
  return result;
}

Recognition Engine::recognisePicture(const Picture& picture, int modeCode) const {
  const auto reading = readsFields(modeCode) ? readWithFields(picture.bgr)
                                             : reader_.read(picture.bgr);
  return finish(reading, picture.scale);
}

Recognition Engine::recogniseFile(std::string_view gbkPath, int modeCode) const {
  return recognisePicture(loadPicture(gbkPath), modeCode);
}

Recognition Engine::recogniseFileInRegion(std::string_view gbkPath,
                                          const cv::Rect& region) const {
  const Picture picture = loadPicture(gbkPath);
  const cv::Rect scaled(
      static_cast<int>(region.x * picture.scale),
      static_cast<int>(region.y * picture.scale),
      static_cast<int>(region.width * picture.scale),
      static_cast<int>(region.height * picture.scale));
  const cv::Rect clipped = scaled & cv::Rect(0, 0, picture.bgr.cols, picture.bgr.rows);
  if (clipped.width >= 16 && clipped.height >= 8) {
    auto reading = reader_.read(picture.bgr(clipped));
    if (reading) {
      reading->bounds += clipped.tl();
      return finish(reading, picture.scale);
    }
  }
  return finish(reader_.read(picture.bgr), picture.scale);
}

Recognition Engine::recogniseFrame(const unsigned char* pixels) const {
  const cv::Mat bottomUp(engine::kFrameHeight, engine::kFrameWidth, CV_8UC3,
                         const_cast<unsigned char*>(pixels),
                         engine::kFrameRowBytes);
  cv::Mat frame;
  cv::flip(bottomUp, frame, 0);  // copies: nothing of the caller's is kept
  auto best = reader_.read(frame);
  best = better(best, fromField(reader_.read(stretchedField(frame)), 0));
  return finish(best, 1.0);
}

}  // namespace plate
