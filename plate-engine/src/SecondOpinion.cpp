#include "plate-engine/src/SecondOpinion.h"

#include <algorithm>

namespace plate {

Reading readWithSecondOpinion(const ColumnLikelihoods& first, const ColumnLikelihoods& second,
                              const std::vector<std::string>& alphabet, double unsureBelow) {
  const cv::Mat firstLikelihoods = first();
  Reading reading = decodeColumns(firstLikelihoods, alphabet);
  const auto& p = reading.probabilities;
  if (!p.empty() && *std::min_element(p.begin(), p.end()) >= unsureBelow) return reading;
  return readTogether(firstLikelihoods, second(), alphabet);
}

Reading readTogether(const cv::Mat& first, const cv::Mat& second,
                     const std::vector<std::string>& alphabet) {
  const std::vector<DecodedClass> a = decodeClasses(first), b = decodeClasses(second);
  if (a.size() != b.size()) return decodeColumns((first + second) * 0.5, alphabet);
  Reading reading;
  const int classes = std::min(first.rows - 1, static_cast<int>(alphabet.size()));
  for (std::size_t i = 0; i < a.size(); ++i) {
    const cv::Mat column = (first.col(a[i].column) + second.col(b[i].column)) * 0.5;
    // The blank is no character here: each network read one at its column.
    int best = 1;
    for (int k = 2; k <= classes; ++k)
      if (column.at<float>(k, 0) > column.at<float>(best, 0)) best = k;
    reading.characters.push_back(alphabet[static_cast<std::size_t>(best) - 1]);
    reading.probabilities.push_back(column.at<float>(best, 0));
    if (i == 0) reading.firstAlternatives = alternativesAt(column, alphabet);
  }
  return reading;
}

}  // namespace plate
