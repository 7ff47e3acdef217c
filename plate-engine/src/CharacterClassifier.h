// A trained character classifier: a linear support vector machine (trained
// by OpenCV's SVM, one against one) over the character features. The model
// file holds one weight row and one offset per pair of classes; each pair's
// decision is one dot product, and the decisions also give the margins from
// which the probability of a character is taken.
#pragma once

#include "PlateAlphabet.h"

#include <opencv2/core.hpp>

#include <string>
#include <vector>

namespace plate {

class CharacterClassifier {
 public:
  // Loads a model written by the trainer; throws std::runtime_error naming
  // the file when it cannot be read or does not fit the labels.
  CharacterClassifier(const std::string& modelPath,
                      std::vector<std::string> labels);

  // The label allowed in the slot that wins the most contests against the
  // other allowed labels. Its probability is 1 / (1 + e^(-2 m)), m the
  // smallest margin by which it beat another allowed label: about 0.5 when
  // a rival came close, below 0.5 when it lost a contest, near 1 when clear.
  CharacterGuess classify(const cv::Mat& character, Slot slot) const;

  // The class index the classifier gives, among all labels (for training).
  int classIndex(const cv::Mat& features) const;

  // Writes a model: weights CV_32F, one row per pair (0,1), (0,2) ... (1,2)
  // ..., whose positive decisions favour the first class of the pair.
  static void save(const std::string& modelPath, const cv::Mat& weights,
                   const std::vector<double>& offsets);

 private:
  std::vector<double> decisions(const cv::Mat& features) const;
  std::vector<bool> allowedIn(Slot slot) const;
  CharacterGuess choose(const std::vector<double>& decisions,
                        const std::vector<bool>& allowed) const;

  cv::Mat weights_;             // one row per pair of classes, CV_32F
  std::vector<double> offsets_; // rho of each pair
  std::vector<std::string> labels_;
};

}  // namespace plate
