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

// reader.onnx and second-reader.onnx, two networks of one design trained
// from different seeds, with their classes in reader-alphabet.txt (one a
// line, after the CTC blank): for each column of the plate, how likely each
// class is. The second reads a plate only when the first is unsure
// (SecondOpinion.h).
class NetworkReader : public PlateReader {
 public:
  // Throws std::runtime_error naming the file and the reason.
  NetworkReader(const std::string& onnxFile, const std::string& secondOnnxFile,
                const std::string& alphabetFile, double secondOpinionBelow);
  Reading read(const cv::Mat& rectifiedBgr) const override;

 private:
  // classes x columns, softmaxed.
  static cv::Mat likelihoods(cv::dnn::Net& net, const cv::Mat& rectifiedBgr);

  mutable cv::dnn::Net net_, second_;  // forward() is not const
  std::vector<std::string> alphabet_;
  double secondOpinionBelow_;
};

// One character of a greedy CTC decoding: its class (1 up to the number of
// classes; 0 is the blank) and the column where it is likeliest.
struct DecodedClass {
  int classIndex = 0;
  int column = 0;
};

// Greedy CTC decoding of classes x columns likelihoods (softmaxed): the
// likeliest class of each column, repeats merged, blanks dropped.
std::vector<DecodedClass> decodeClasses(const cv::Mat& likelihoods);

// The reading of decodeClasses: a character's probability is that of its
// likeliest column.
Reading decodeColumns(const cv::Mat& likelihoods, const std::vector<std::string>& alphabet);

// Every class of one column of likelihoods (classes x 1) with its
// probability, the blank left out.
std::vector<Alternative> alternativesAt(const cv::Mat& column, const std::vector<std::string>& alphabet);

}  // namespace plate
