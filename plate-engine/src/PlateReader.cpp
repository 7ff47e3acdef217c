#include "PlateReader.h"

#include "PlateCrop.h"
#include "PlateKind.h"
#include "PlateSegmenter.h"
#include "ProvinceVote.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <span>
#include <utility>

namespace plate {
namespace {

// Below this the province character is taken as unreadable.
constexpr double kProvinceTrust = 0.5;
// A cell whose contrast is below this share of the plate's typical one is
// blank.
constexpr double kBlankContrast = 0.4;
// The no-plate verdict: readings scoring below this are not reported. For
// the cut characters, chosen in cross-validation (models trained without
// fold 1, read on fold 1 and on its plate-free copies from plate-split
// --cover): from 0.35 to 0.56 the texts read on plate-free pictures fell
// from 19 of 43 to 2 and no plate read exactly was lost.
constexpr double kMinimumScore = 0.56;
constexpr double kMinimumWholeScore = 0.56;
// A sequence reading this sure is not checked against the cut characters:
// on fold 0, the car-park scenes and the rendered kinds, reading them as
// well changed no text.
constexpr double kSureWholeScore = 0.9;
// Candidates read whole in one pass of the network: one, since a pass costs
// the same per crop in any batch and most pictures' first box reads surely.
constexpr std::size_t kWholeBatch = 1;
// A reading this close to the best one, of a plate this much wider, is
// taken as the picture's own plate.
constexpr double kNearlyAsGood = 0.1;
constexpr double kMuchWider = 1.5;
// A box whose crop reads this many characters but no plate's text may lie
// on part of a plate; this much wider, it may hold the whole.
constexpr std::size_t kPartOfAPlate = 5;
constexpr float kWiderBox = 1.3f;
// A province read less surely than this is read again in two other views
// of its box, this much smaller and larger, which vote on it (chosen on a
// rendered set of a seed of its own: 0.03 to 0.1, and 0.8 to 0.99, read
// about as well).
constexpr double kSureProvince = 0.9;
constexpr float kOtherViewScale = 0.05f;
// Seven characters need a few pixels each: a narrower cut is noise.
constexpr int kMinimumPlateWidth = 30;
// Below this width to height a box may be a double-row plate (440 x 220 mm;
// a single-row one is 440 x 140).
constexpr double kMostlyTwoRows = 2.6;
// A black plate's ground is darker than this, and covers at least this
// share of the plate even where bold white characters and glare take the
// rest.
constexpr int kDarkGround = 100;
constexpr double kDarkShare = 0.3;

Slot slotAt(int position, PlateColour colour) {
  if (position == 0) return Slot::Province;
  if (position == 1) return Slot::Letter;
  if (position == kPlateCharacters - 1 && colour == PlateColour::Yellow)
    return Slot::LastOfYellowPlate;
  return Slot::LetterOrDigit;
}

// The share of the plate rectangle that has a plate's blue or yellow, taken
// loosely so that faded and dim plates keep most of theirs; grey text on a
// wall or a picture's date stamp has none.
double plateColourShare(const cv::Mat& bgr, const cv::Rect& bounds) {
  const cv::Rect area = bounds & cv::Rect(0, 0, bgr.cols, bgr.rows);
  if (area.empty()) return 0;
  cv::Mat hsv, blue, yellow;
  cv::cvtColor(bgr(area), hsv, cv::COLOR_BGR2HSV);
  cv::inRange(hsv, cv::Scalar(80, 35, 30), cv::Scalar(130, 255, 255), blue);
  cv::inRange(hsv, cv::Scalar(12, 50, 60), cv::Scalar(35, 255, 255), yellow);
  return static_cast<double>(cv::countNonZero(blue | yellow)) / area.area();
}

// An embassy plate's text is 使 and six digits, which a picture's time
// stamp also shows: it is taken only from a dark crop.
bool mustLookDark(std::optional<PlateKind> kind) { return kind == PlateKind::BlackEmbassy; }

// White digits of a date stamp on a bright scene have no black ground. The
// margins are left out: a box a little too large takes in a bright car.
bool looksDark(const cv::Mat& crop) {
  cv::Mat grey;
  cv::cvtColor(crop(plateAreaOfCrop()), grey, cv::COLOR_BGR2GRAY);
  std::vector<uchar> values(grey.begin<uchar>(), grey.end<uchar>());
  const auto darkest =
      values.begin() + static_cast<long>(kDarkShare * static_cast<double>(values.size()));
  std::nth_element(values.begin(), darkest, values.end());
  return *darkest < kDarkGround;
}

// Only a plate's text is worth reading again.
bool hasUnsureProvince(const std::vector<CharacterGuess>& reading) {
  const auto province = provincePosition(reading);
  if (!province || reading[*province].probability >= kSureProvince) return false;
  std::string text;
  for (const CharacterGuess& guess : reading) text += guess.label;
  return kindOfText(text).has_value();
}

std::vector<cv::Mat> otherViews(const cv::Mat& bgr, const cv::RotatedRect& box) {
  std::vector<cv::Mat> views;
  for (const float scale : {1 - kOtherViewScale, 1 + kOtherViewScale}) {
    cv::RotatedRect view = box;
    view.size = view.size * scale;
    views.push_back(plateCrop(bgr, cornersOf(view)));
  }
  return views;
}

}  // namespace

PlateReader::PlateReader(const std::string& modelFolder)
    : provinces_(modelFolder + "/province.yml.gz", provinceLabels()),
      characters_(modelFolder + "/character.yml.gz", characterLabels()),
      sequences_(modelFolder) {}

void PlateReader::setFallbackProvince(std::string utf8Character) {
  if (!isProvince(utf8Character)) utf8Character.clear();
  fallbackProvince_ = std::move(utf8Character);
}

std::optional<PlateReading> PlateReader::readCharacters(
    const std::vector<cv::Mat>& characters, PlateColour colour) const {
  if (characters.empty()) return std::nullopt;
  std::vector<CharacterGuess> guesses;
  std::vector<double> contrasts;
  for (int i = 0; i < static_cast<int>(characters.size()); ++i) {
    const Slot slot = slotAt(i, colour);
    CharacterGuess guess = slot == Slot::Province
                               ? provinces_.classify(characters[i], slot)
                               : characters_.classify(characters[i], slot);
    if (guess.label.empty()) return std::nullopt;
    guesses.push_back(std::move(guess));
    cv::Scalar mean, deviation;
    cv::meanStdDev(characters[i], mean, deviation);
    contrasts.push_back(deviation[0]);
  }
  // A cell worn off, covered, or blurred away.
  blankLowContrast(guesses, contrasts, kBlankContrast);
  return fromGuesses(std::move(guesses), colour);
}

std::optional<PlateReading> PlateReader::fromGuesses(std::vector<CharacterGuess> guesses,
                                                     PlateColour colour) const {
  if (guesses.size() != kPlateCharacters) return std::nullopt;
  for (int i = 0; i < kPlateCharacters; ++i)
    if (!isAllowed(slotAt(i, colour), guesses[static_cast<std::size_t>(i)].label))
      return std::nullopt;
  return scored(std::move(guesses));
}

std::optional<PlateReading> PlateReader::fromSequence(std::vector<CharacterGuess> guesses,
                                                      bool twoRows) const {
  if (guesses.empty()) return std::nullopt;
  PlateReading reading = scored(std::move(guesses));
  const bool fits = twoRows ? isValidPlateText(PlateKind::YellowDoubleRow, reading.text)
                            : kindOfText(reading.text).has_value();
  if (!fits) return std::nullopt;
  return reading;
}

PlateReading PlateReader::scored(std::vector<CharacterGuess> guesses) const {
  PlateReading reading;
  double lowest = 1, sum = 0;
  for (std::size_t i = 0; i < guesses.size(); ++i) {
    CharacterGuess& guess = guesses[i];
    if (i == 0 && isAllowed(Slot::Province, guess.label) &&
        guess.probability < kProvinceTrust && !fallbackProvince_.empty()) {
      // The prefix is a plausible guess, neither read nor ruled out.
      guess.label = fallbackProvince_;
      guess.probability = kProvinceTrust;
    }
    reading.text += guess.label;
    lowest = std::min(lowest, guess.probability);
    sum += guess.probability;
  }
  reading.confidence = lowest;
  // Both the mean and the weakest character count, so that a reading with
  // one doubtful character loses against one read clearly throughout.
  reading.score = (sum / static_cast<double>(guesses.size()) + lowest) / 2;
  return reading;
}

void PlateReader::readSegmented(const cv::Mat& bgr, const PlateCandidate& candidate,
                                std::vector<PlateReading>& readings) const {
  for (const SegmentedPlate& plate : segmentPlate(bgr, candidate)) {
    if (plate.bounds.width < kMinimumPlateWidth) continue;
    auto reading = readCharacters(plate.characters, candidate.colour);
    if (!reading) continue;
    reading->bounds = plate.bounds;
    reading->score *=
        0.8 + 0.2 * static_cast<double>(plate.matchedSlots) / kPlateCharacters;
    reading->score *= 0.85 + 0.15 * std::min(1.0, 2 * plateColourShare(bgr, plate.bounds));
    if (reading->score >= kMinimumScore) readings.push_back(std::move(*reading));
  }
}

void PlateReader::readWhole(const cv::Mat& bgr, std::span<const PlateCandidate> candidates,
                            std::size_t network, std::vector<PlateReading>& readings,
                            std::vector<PlateCandidate>* partial) const {
  struct Cut {
    cv::Rect bounds;
    bool twoRows;
    const PlateCandidate* candidate;
  };
  std::vector<Cut> cuts;
  std::vector<cv::Mat> crops;
  for (const PlateCandidate& candidate : candidates) {
    const cv::Rect bounds = candidate.box.boundingRect() & cv::Rect(0, 0, bgr.cols, bgr.rows);
    if (bounds.width < kMinimumPlateWidth) continue;
    const PlateCorners corners = cornersOf(candidate.box);
    cuts.push_back({bounds, false, &candidate});
    crops.push_back(plateCrop(bgr, corners));
    // A double-row plate is twice as high for its width as a single-row one
    // (the locator's boxes lie along their first axis).
    const cv::Size2f size = candidate.box.size;
    if (size.width < kMostlyTwoRows * size.height) {
      cuts.push_back({bounds, true, &candidate});
      crops.push_back(twoRowPlateCrop(bgr, corners));
    }
  }
  auto read = sequences_.read(network, crops);
  for (std::size_t i = 0; i < read.size(); ++i)
    if (!cuts[i].twoRows && hasUnsureProvince(read[i]))
      voteOnProvince(read[i], sequences_.read(network, otherViews(bgr, cuts[i].candidate->box)));
  for (std::size_t i = 0; i < read.size(); ++i) {
    const bool partOfAPlate = !cuts[i].twoRows && read[i].size() >= kPartOfAPlate;
    auto reading = fromSequence(std::move(read[i]), cuts[i].twoRows);
    if (!reading && partOfAPlate && partial) partial->push_back(*cuts[i].candidate);
    if (!reading || reading->score < kMinimumWholeScore) continue;
    if (mustLookDark(kindOfText(reading->text)) && !looksDark(crops[i])) continue;
    reading->bounds = cuts[i].bounds;
    readings.push_back(std::move(*reading));
  }
}

std::optional<PlateReading> PlateReader::read(const cv::Mat& bgr) const {
  std::vector<PlateReading> readings;
  const auto sure = [&readings] {
    return std::any_of(readings.begin(), readings.end(),
                       [](const PlateReading& r) { return r.score >= kSureWholeScore; });
  };
  // The likeliest candidates are read first, until one reads surely.
  std::vector<PlateCandidate> partial;
  const auto readWholeUntilSure = [&](std::span<const PlateCandidate> some,
                                      std::size_t network) {
    if (network >= sequences_.networks()) return;
    for (std::size_t first = 0; first < some.size() && !sure(); first += kWholeBatch)
      readWhole(bgr, some.subspan(first, std::min(kWholeBatch, some.size() - first)), network,
                readings, network == 0 ? &partial : nullptr);
  };
  // Most plates show their colour: the rest of the search, and the cut
  // characters, are spent only where none of those reads surely. Each
  // reader reads some plates the other misses. The first network is the
  // surest on photographs: the later ones read only a picture where
  // neither it nor the cut characters read anything.
  PlateSearch search(bgr);
  std::vector<PlateCandidate> candidates = search.byColour();
  readWholeUntilSure(candidates, 0);
  if (!sure()) {
    const auto others = search.byEdgesAndFaintColour(candidates);
    readWholeUntilSure(others, 0);
    candidates.insert(candidates.end(), others.begin(), others.end());
    if (!sure())
      for (const PlateCandidate& candidate : candidates) readSegmented(bgr, candidate, readings);
    for (std::size_t network = 1; network < sequences_.networks() && readings.empty(); ++network)
      readWholeUntilSure(candidates, network);
    // Last, the boxes that the first network read part of a plate in (the
    // green of a new-energy plate without its yellow end, a consulate's
    // plate without its red 领), read again wider.
    if (readings.empty()) {
      std::vector<PlateCandidate> wider = std::exchange(partial, {});
      for (PlateCandidate& candidate : wider) candidate.box.size.width *= kWiderBox;
      readWholeUntilSure(wider, 0);
    }
  }
  if (readings.empty()) return std::nullopt;
  const auto best = std::max_element(readings.begin(), readings.end(),
                                     [](const auto& a, const auto& b) { return a.score < b.score; });
  // A picture shows its subject's plate largest: a plate of another car far
  // behind, read about as well, does not win over it.
  const PlateReading* chosen = &*best;
  for (const PlateReading& other : readings) {
    if (other.score < best->score - kNearlyAsGood) continue;
    if ((other.bounds & best->bounds).area() > 0) continue;
    if (other.bounds.width >= kMuchWider * chosen->bounds.width) chosen = &other;
  }
  return *chosen;
}

}  // namespace plate
