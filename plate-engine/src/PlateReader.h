// The reader stage: the characters of a rectified plate (Rectifier.h), each
// with how sure the reader is of it.
#pragma once

#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>

#include <string>
#include <vector>

namespace plate {

struct Alternative {
  std::string character;  // UTF-8
  double probability = 0;
};

struct Reading {
  std::vector<std::string> characters;  // UTF-8, in reading order
  std::vector<double> probabilities;    // one for each character
  // Every class of the first character's surest column, with its
  // probability there, the blank left out.
  std::vector<Alternative> firstAlternatives;

  std::string text() const;
};

class PlateReader {
 public:
  virtual ~PlateReader() = default;
  virtual Reading read(const cv::Mat& rectifiedBgr) const = 0;
};

// reader.onnx with its classes in reader-alphabet.txt (one a line, after the
// CTC blank): for each column of the plate, how likely each class is.
class NetworkReader : public PlateReader {
 public:
  // Throws std::runtime_error naming the file and the reason.
  NetworkReader(const std::string& onnxFile, const std::string& alphabetFile);
  Reading read(const cv::Mat& rectifiedBgr) const override;

 private:
  mutable cv::dnn::Net net_;  // forward() is not const
  std::vector<std::string> alphabet_;
};

// Greedy CTC decoding of classes x columns likelihoods (softmaxed): the
// likeliest class of each column, repeats merged, blanks (class 0) dropped;
// a character's probability is that of its likeliest column.
Reading decodeColumns(const cv::Mat& likelihoods, const std::vector<std::string>& alphabet);

}  // namespace plate
