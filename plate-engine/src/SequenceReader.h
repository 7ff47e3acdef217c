// The learned reader: a small convolutional network reads a whole plate
// crop (plateCrop) at once and gives, for each of its columns, how likely
// each character or the blank is (CTC). No cut into characters, so no cut
// can shift one.
#pragma once

#include "PlateAlphabet.h"

#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>

#include <string>
#include <vector>

namespace plate {

class SequenceReader {
 public:
  // Loads reader-alphabet.txt (the classes after the blank, one a line) and
  // reader.onnx from the folder, and reader-2.onnx, reader-3.onnx ... while
  // they are there; without the first two, loaded() is false.
  explicit SequenceReader(const std::string& modelFolder);

  bool loaded() const { return !nets_.empty(); }

  // The networks found: reader.onnx, then reader-2.onnx ...
  std::size_t networks() const { return nets_.size(); }

  // The characters of each kCropWidth x kCropHeight BGR crop as network
  // `network` (0 for reader.onnx) reads them, all in one pass, decoded
  // greedily: the likeliest class of each column, repeats merged, blanks
  // dropped; a character's probability is that of its likeliest column. A
  // character read where the crop has far less contrast than at the others
  // is blank (painted over), whatever the network makes of it: its
  // probability is 0.
  std::vector<std::vector<CharacterGuess>> read(std::size_t network,
                                                const std::vector<cv::Mat>& crops) const;

 private:
  // A character with the column of the crop where it was read likeliest.
  struct Decoded {
    CharacterGuess guess;
    int column = 0;
  };
  std::vector<Decoded> decode(const float* likelihoods, int classes, int columns) const;
  // The characters, those read on a nearly flat stretch of the crop with
  // probability 0.
  static std::vector<CharacterGuess> withFlatOnesBlank(const std::vector<Decoded>& decoded,
                                                       const cv::Mat& crop, int columns);

  mutable std::vector<cv::dnn::Net> nets_;  // forward() is not const
  std::vector<std::string> alphabet_;
};

}  // namespace plate
