// Reading a plate in a picture: candidates of plate colour first, then, if
// none of them reads surely, those of the rest of the search. Each is read
// whole by the learned sequence reader when its model is in the folder,
// likeliest first and only until one reads surely; where none does, all are
// also cut into characters and classified. The reading with the most
// confidence wins.
#pragma once

#include "CharacterClassifier.h"
#include "PlateLocator.h"
#include "SequenceReader.h"

#include <opencv2/core.hpp>

#include <optional>
#include <span>
#include <string>

namespace plate {

struct PlateReading {
  std::string text;      // UTF-8
  cv::Rect bounds;       // in pixels of the picture read
  double confidence = 0; // the lowest character probability, 0..1
  double score = 0;      // 0..1: for choosing between readings, the no-plate
                         // verdict and the confidence the caller receives
};

class PlateReader {
 public:
  // Loads province.yml.gz and character.yml.gz from the folder, and the
  // sequence reader's model when it is there.
  explicit PlateReader(const std::string& modelFolder);

  // The province character used when the plate's own cannot be read with
  // confidence; empty for none.
  void setFallbackProvince(std::string utf8Character);

  std::optional<PlateReading> read(const cv::Mat& bgr) const;

 private:
  void readSegmented(const cv::Mat& bgr, const PlateCandidate& candidate,
                     std::vector<PlateReading>& readings) const;
  // The candidates read whole by sequence network `network`; those that
  // read some characters but no plate's text are added to `partial`.
  void readWhole(const cv::Mat& bgr, std::span<const PlateCandidate> candidates,
                 std::size_t network, std::vector<PlateReading>& readings,
                 std::vector<PlateCandidate>* partial) const;
  std::optional<PlateReading> readCharacters(
      const std::vector<cv::Mat>& characters, PlateColour colour) const;
  // A reading of seven cut characters, each allowed at its place.
  std::optional<PlateReading> fromGuesses(std::vector<CharacterGuess> guesses,
                                          PlateColour colour) const;
  // A reading of the sequence reader, whose text must be a plate's of some
  // kind (of a double-row plate when twoRows).
  std::optional<PlateReading> fromSequence(std::vector<CharacterGuess> guesses,
                                           bool twoRows) const;
  // Text, confidence and score of the characters, the province taken from
  // the fallback when it is doubtful.
  PlateReading scored(std::vector<CharacterGuess> guesses) const;

  CharacterClassifier provinces_;
  CharacterClassifier characters_;
  SequenceReader sequences_;
  std::string fallbackProvince_;
};

}  // namespace plate
