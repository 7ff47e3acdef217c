/*
 * Builds the two display lines of a run by cutting the plate text out of the engine's buffer and
 * joining it with the labels and numbers, or returns no value when that text is empty.
 */
#include "ui/ResultText.h"

#include <string_view>

#include "common/gbk/Gbk.h"
#include "recognition/EngineText.h"

std::optional<ResultTexts> MakeResultTexts(const char* resultBuffer, std::size_t size,
                                           const PlateRect& rect, uint32_t elapsedMs,
                                           int32_t confidence) {
  std::string_view plate = recognition::EngineText(resultBuffer, size);
  if (plate.empty()) return std::nullopt;

  // The lead (first two bytes, one GBK character) is shown after the rest.
  std::string_view lead = plate.substr(0, 2);
  // An 8-byte text gives a 2-byte lead and a 6-byte rest. The size test matters for a 1-byte text,
  // where substr(2) would throw std::out_of_range.
  std::string_view rest = plate.size() > 2 ? plate.substr(2) : std::string_view{};

  // The labels are converted once, at the first call that has a text, so that they join the
  // plate's bytes in the same encoding.
  static const std::string kTime = gbk::fromUtf8(" 用时:");
  static const std::string kConfidence = gbk::fromUtf8(" ms 可信度:=");
  static const std::string kTop = gbk::fromUtf8("坐标:TOP=");

  ResultTexts texts;
  texts.resultLine = std::string(rest) + std::string(lead) + kTime + std::to_string(elapsedMs) +
                     kConfidence + std::to_string(confidence);
  texts.coordinatesLine = kTop + std::to_string(rect[0]) + " Left=" + std::to_string(rect[1]) +
                          " Bottom=" + std::to_string(rect[2]) + " Right=" +
                          std::to_string(rect[3]);
  return texts;
}
