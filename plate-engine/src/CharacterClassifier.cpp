/*
 * Reads and writes a linear pairwise model and turns one row of character features into a label by
 * voting. The constructor checks the matrix against the label list, because the later steps rely
 * on one shared numbering: weight row p, offset p and the p-th pair (i, j) of the double loop
 * belong together. classify lets only the slot's labels compete, while classIndex runs the same
 * vote over the whole list.
 */
#include "CharacterClassifier.h"

#include "CharacterFeatures.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace plate {

CharacterClassifier::CharacterClassifier(const std::string& modelPath,
                                         std::vector<std::string> labels)
    : labels_(std::move(labels)) {
  // The system's reason first, as FileStorage does not say why it failed.
  if (::access(modelPath.c_str(), R_OK) != 0)
    throw std::runtime_error(modelPath + ": " + std::strerror(errno));
  cv::Mat offsets;
  try {
    cv::FileStorage file(modelPath, cv::FileStorage::READ);
    if (file.isOpened()) {
      file["weights"] >> weights_;
      file["offsets"] >> offsets;
    }
  } catch (const cv::Exception&) {
    // A parse error is made to look like a file without weights, so the check below reports both
    // as the same std::runtime_error.
    weights_.release();
  }
  if (weights_.empty() || offsets.empty())
    throw std::runtime_error(modelPath + ": not a character model (damaged or cut short)");
  const int count = static_cast<int>(labels_.size());
  // One row for each unordered pair: 4 labels give 4 * 3 / 2 = 6 rows, numbered (0,1), (0,2),
  // (0,3), (1,2), (1,3), (2,3).
  const int pairs = count * (count - 1) / 2;
  if (weights_.type() != CV_32F || weights_.rows != pairs ||
      weights_.cols != characterFeatureCount() || offsets.total() != static_cast<std::size_t>(pairs))
    throw std::runtime_error(modelPath + ": the model does not fit this engine");
  // begin<double> needs elements that really are doubles, whatever type the file stored.
  offsets.convertTo(offsets, CV_64F);
  offsets_.assign(offsets.begin<double>(), offsets.end<double>());
}

void CharacterClassifier::save(const std::string& modelPath, const cv::Mat& weights,
                               const std::vector<double>& offsets) {
  cv::FileStorage file(modelPath, cv::FileStorage::WRITE);
  if (!file.isOpened()) throw std::runtime_error(modelPath + ": cannot write");
  file << "weights" << weights;
  file << "offsets" << cv::Mat(offsets, true);
}

std::vector<double> CharacterClassifier::decisions(const cv::Mat& features) const {
  // Row by row: OpenCV's dot product is vectorised, and for one feature
  // vector it is faster than a matrix product handed to BLAS.
  std::vector<double> values(offsets_.size());
  for (std::size_t pair = 0; pair < values.size(); ++pair)
    values[pair] = weights_.row(static_cast<int>(pair)).dot(features) - offsets_[pair];
  return values;
}

// Pairs run (0,1), (0,2) ... (1,2) ...; a positive value favours the first.
CharacterGuess CharacterClassifier::choose(const std::vector<double>& values,
                                           const std::vector<bool>& allowed) const {
  const int count = static_cast<int>(labels_.size());
  std::vector<int> votes(labels_.size(), 0);
  // 1e9 marks a label that has met no rival yet; real margins replace it through std::min.
  std::vector<double> weakest(labels_.size(), 1e9);
  std::size_t pair = 0;
  for (int i = 0; i < count; ++i) {
    // pair advances in the loop header, so pairs skipped by continue are still counted and
    // values[pair] stays in step with (i, j).
    for (int j = i + 1; j < count; ++j, ++pair) {
      if (!allowed[i] || !allowed[j]) continue;
      const double v = values[pair];
      ++votes[v > 0 ? i : j];
      weakest[i] = std::min(weakest[i], v);
      // The margin is seen from each side: v = -0.3 gives j the vote, lowers weakest[i] to at most
      // -0.3 and weakest[j] to at most 0.3.
      weakest[j] = std::min(weakest[j], -v);
    }
  }
  int best = -1;
  // Equal votes are settled by the larger weakest margin, and if that is equal too, the lower
  // index stays.
  for (int i = 0; i < count; ++i)
    if (allowed[i] && (best < 0 || votes[i] > votes[best] ||
                       (votes[i] == votes[best] && weakest[i] > weakest[best])))
      best = i;
  if (best < 0) return {};
  // A label without any allowed rival still holds 1e9; margin 1 then gives it 1 / (1 + e^-2),
  // about 0.88, instead of certainty.
  const double margin = weakest[best] > 1e8 ? 1.0 : weakest[best];
  return {labels_[best], 1.0 / (1.0 + std::exp(-2.0 * margin))};
}

std::vector<bool> CharacterClassifier::allowedIn(Slot slot) const {
  std::vector<bool> allowed(labels_.size());
  for (std::size_t i = 0; i < labels_.size(); ++i)
    allowed[i] = isAllowed(slot, labels_[i]);
  return allowed;
}

CharacterGuess CharacterClassifier::classify(const cv::Mat& character,
                                             Slot slot) const {
  return choose(decisions(characterFeatures(character)), allowedIn(slot));
}

int CharacterClassifier::classIndex(const cv::Mat& features) const {
  const CharacterGuess guess =
      choose(decisions(features), std::vector<bool>(labels_.size(), true));
  for (std::size_t i = 0; i < labels_.size(); ++i)
    if (labels_[i] == guess.label) return static_cast<int>(i);
  return -1;
}

}  // namespace plate
