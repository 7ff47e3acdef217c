// Writes the plate pictures the sequence reader learns from and is checked
// on, each cut as the engine cuts a plate (plateCrop):
//   plate-reader-crops --dev <labelled photo folder> --ccpd <plates-train folder>
//                      --out <new folder> [--plates N] [--seed S] [--fold K]
// <out>/train: rendered plates of every kind in scenes (texts in reading
// order, a double-row plate's upper row first), the development photographs
// outside fold K, and the car-park scenes and crops outside their fold 0;
// <out>/heldout: the rest of the real plates, never trained on. Each folder
// has labels.tsv (file, plate, source: rendered or photo). <out>/alphabet.txt
// lists the reader's classes after the CTC blank, one a line.
// Every real plate is cut from its label, jittered, and from each locator
// candidate that overlaps it, so that training sees what reading sees; a
// few candidates away from every plate are written with an empty text.
#include "DevSet.h"
#include "Picture.h"
#include "PlateAlphabet.h"
#include "PlateCrop.h"
#include "PlateKind.h"
#include "PlateRenderer.h"
#include "platform/gbk/Gbk.h"

#include <opencv2/core/utility.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace plate;

// The source column of labels.tsv.
constexpr std::string_view kRendered = "rendered";
constexpr std::string_view kPhoto = "photo";
constexpr int kNonPlatesPerPhoto = 3;

class CropFolder {
 public:
  explicit CropFolder(const fs::path& folder) : folder_(folder) {
    fs::create_directories(folder_);
    labels_.open(folder_ / "labels.tsv", std::ios::binary);
    labels_ << "file\tplate\tsource\n";
  }
  // source: "rendered" or "photo".
  void add(const cv::Mat& crop, const std::string& text, std::string_view source) {
    const std::string name = std::to_string(count_++) + ".png";
    if (!cv::imwrite((folder_ / name).string(), crop))
      throw std::runtime_error((folder_ / name).string() + ": cannot write");
    labels_ << name << '\t' << text << '\t' << source << '\n';
  }
  int count() const { return count_; }

 private:
  fs::path folder_;
  std::ofstream labels_;
  int count_ = 0;
};

double uniform(std::mt19937& random, double low, double high) {
  return std::uniform_real_distribution<double>(low, high)(random);
}

// The corners moved a little each, as a locator's box would be off.
PlateCorners jittered(const PlateCorners& corners, std::mt19937& random) {
  const double width = cv::norm(corners[1] - corners[0]);
  const double height = cv::norm(corners[3] - corners[0]);
  const cv::Point2f shift(static_cast<float>(uniform(random, -0.03, 0.03) * width),
                          static_cast<float>(uniform(random, -0.08, 0.08) * height));
  PlateCorners moved;
  for (int i = 0; i < 4; ++i)
    moved[i] = corners[i] + shift +
               cv::Point2f(static_cast<float>(uniform(random, -0.03, 0.03) * width),
                           static_cast<float>(uniform(random, -0.1, 0.1) * height));
  return moved;
}

cv::Rect boundsOf(const PlateCorners& corners) {
  return cv::boundingRect(std::vector<cv::Point2f>(corners.begin(), corners.end()));
}

// A locator box that leaves part of the plate out (only the green of a
// new-energy plate, say) is not trained on with the plate's whole text: the
// reader would learn to make up the characters it cannot see.
bool holdsPlate(const cv::Rect& box, const cv::Rect& plate) {
  return overlapRatio(box, plate) > 0.4 && (box & plate).area() >= 0.9 * plate.area();
}

// The label's crop, jittered copies of it, and the crops of the locator's
// candidates that hold the plate.
void addPlate(CropFolder& out, const cv::Mat& bgr, const PlateCorners& corners,
              const std::string& text, std::string_view source, int copies,
              bool withCandidates, std::mt19937& random) {
  out.add(plateCrop(bgr, corners), text, source);
  for (int i = 1; i < copies; ++i)
    out.add(plateCrop(bgr, jittered(corners, random)), text, source);
  if (!withCandidates) return;
  for (const PlateCandidate& candidate : findPlateCandidates(bgr))
    if (holdsPlate(candidate.box.boundingRect(), boundsOf(corners)))
      out.add(plateCrop(bgr, cornersOf(candidate.box)), text, source);
}

// Up to `count` locator candidates that touch none of the plates, with an
// empty text: what the reader must answer where there is no plate.
void addNonPlates(CropFolder& out, const cv::Mat& bgr, const std::vector<cv::Rect>& plates,
                  std::string_view source, int count) {
  for (const PlateCandidate& candidate : findPlateCandidates(bgr)) {
    if (count == 0) return;
    const cv::Rect bounds = candidate.box.boundingRect();
    const bool touches = std::any_of(plates.begin(), plates.end(), [&](const cv::Rect& plate) {
      return (bounds & plate).area() > 0;
    });
    if (touches) continue;
    out.add(plateCrop(bgr, cornersOf(candidate.box)), "", source);
    --count;
  }
}

// Rendered plates of every kind in turn. A double-row plate is cut by
// twoRowPlateCrop, from its corners and jittered corners only: the
// locator's boxes are cut as single-row plates.
void addRendered(CropFolder& out, int count, std::mt19937& random) {
  PlateRenderer renderer;
  const auto& kinds = allPlateKinds();
  for (int n = 0; n < count; ++n) {
    const PlateKind kind = kinds[static_cast<std::size_t>(n) % kinds.size()];
    const std::string text = randomPlateText(kind, random);
    const RenderedScene scene = renderer.renderScene(kind, text, uniform(random, 0, 1), random);
    if (kind == PlateKind::YellowDoubleRow) {
      out.add(twoRowPlateCrop(scene.bgr, scene.corners), text, kRendered);
      out.add(twoRowPlateCrop(scene.bgr, jittered(scene.corners, random)), text, kRendered);
    } else {
      addPlate(out, scene.bgr, scene.corners, text, kRendered, 1, n % 2 == 0, random);
    }
    if (n % 2 == 1) addNonPlates(out, scene.bgr, {boundsOf(scene.corners)}, kRendered, 1);
  }
  std::printf("rendered plates: %d, %zu kinds in turn\n", count, kinds.size());
}

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::stringstream stream(text);
  std::string part;
  while (std::getline(stream, part, separator)) parts.push_back(part);
  return parts;
}

// A car-park file name holds the plate's four corners in its fourth field:
// x&y of bottom right, bottom left, top left, top right.
std::optional<PlateCorners> carParkCorners(const std::string& file) {
  const auto fields = split(file, '-');
  if (fields.size() < 4) return std::nullopt;
  const auto points = split(fields[3], '_');
  if (points.size() != 4) return std::nullopt;
  std::array<cv::Point2f, 4> read;
  for (int i = 0; i < 4; ++i) {
    const auto xy = split(points[static_cast<std::size_t>(i)], '&');
    if (xy.size() != 2) return std::nullopt;
    read[static_cast<std::size_t>(i)] = cv::Point2f(std::stof(xy[0]), std::stof(xy[1]));
  }
  return PlateCorners{read[2], read[3], read[0], read[1]};
}

cv::Mat loadScaled(const std::string& path, double& scale) {
  const Picture picture = loadPicture(gbk::fromUtf8(path));
  scale = picture.scale;
  return picture.bgr;
}

void addPhotos(CropFolder& train, CropFolder& heldout, const std::string& folder, int fold,
               bool carPark, std::mt19937& random) {
  int used = 0;
  for (const LabelledPhoto& photo : readDevSet(folder)) {
    const bool unseen = isHeldOut(photo.file, fold);
    double scale = 1;
    cv::Mat bgr;
    try {
      bgr = loadScaled(folder + "/" + photo.file, scale);
    } catch (const PictureError& e) {
      std::fprintf(stderr, "skipped: %s\n", e.what());
      continue;
    }
    std::vector<cv::Rect> plates;
    for (const PlateLabel& label : photo.plates) {
      const auto read = carPark ? carParkCorners(photo.file) : std::nullopt;
      PlateCorners corners = read ? *read : cornersOf(plateInPicture(label));
      for (auto& corner : corners) corner *= static_cast<float>(scale);
      if (unseen) heldout.add(plateCrop(bgr, corners), label.text, kPhoto);
      else addPlate(train, bgr, corners, label.text, kPhoto, carPark ? 3 : 8, true, random);
      plates.push_back(boundsOf(corners));
      ++used;
    }
    // A photograph may show a plate nobody labelled; a few candidates each
    // keep the harm of such a one small.
    addNonPlates(unseen ? heldout : train, bgr, plates, kPhoto, kNonPlatesPerPhoto);
  }
  std::printf("%s: %d plates\n", folder.c_str(), used);
}

// Crops of plates alone: the picture is the plate.
void addCrops(CropFolder& train, CropFolder& heldout, const std::string& folder,
              std::mt19937& random) {
  int used = 0;
  for (const LabelledPhoto& photo : readDevSet(folder)) {
    const cv::Mat bgr = cv::imread(folder + "/" + photo.file, cv::IMREAD_COLOR);
    if (bgr.empty() || photo.plates.empty()) continue;
    const auto w = static_cast<float>(bgr.cols), h = static_cast<float>(bgr.rows);
    const PlateCorners corners = {cv::Point2f(0, 0), cv::Point2f(w, 0), cv::Point2f(w, h),
                                  cv::Point2f(0, h)};
    if (isHeldOut(photo.file, 0))
      heldout.add(plateCrop(bgr, corners), photo.plates[0].text, kPhoto);
    else addPlate(train, bgr, corners, photo.plates[0].text, kPhoto, 2, false, random);
    ++used;
  }
  std::printf("%s: %d plates\n", folder.c_str(), used);
}

void writeAlphabet(const fs::path& path) {
  std::ofstream out(path, std::ios::binary);
  for (const auto& label : readerLabels()) out << label << '\n';
  if (!out.flush()) throw std::runtime_error(path.string() + ": cannot write");
}

}  // namespace

int main(int argc, char** argv) {
  std::string dev, ccpd, out;
  int plates = 10000, fold = 0;
  unsigned seed = 11;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--dev")) dev = argv[i + 1];
    else if (!std::strcmp(argv[i], "--ccpd")) ccpd = argv[i + 1];
    else if (!std::strcmp(argv[i], "--out")) out = argv[i + 1];
    else if (!std::strcmp(argv[i], "--plates")) plates = std::atoi(argv[i + 1]);
    else if (!std::strcmp(argv[i], "--seed")) seed = static_cast<unsigned>(std::atoi(argv[i + 1]));
    else if (!std::strcmp(argv[i], "--fold")) fold = std::atoi(argv[i + 1]);
  }
  if (dev.empty() || ccpd.empty() || out.empty() || fold < 0 || fold >= kFolds) {
    std::fprintf(stderr,
                 "usage: %s --dev <folder> --ccpd <folder> --out <new folder> [--plates N] "
                 "[--seed S] [--fold 0|1|2]\n",
                 argv[0]);
    return 2;
  }
  try {
    if (fs::exists(out))
      throw std::runtime_error(out + ": already exists; name a new folder");
    cv::setNumThreads(1);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::mt19937 random(seed);
    CropFolder train(fs::path(out) / "train"), heldout(fs::path(out) / "heldout");
    writeAlphabet(fs::path(out) / "alphabet.txt");
    addRendered(train, plates, random);
    addPhotos(train, heldout, dev, fold, false, random);
    addPhotos(train, heldout, ccpd + "/ccpd-scenes", 0, true, random);
    addCrops(train, heldout, ccpd + "/ccpd-crops", random);
    std::printf("%s: %d to train on, %d held out\n", out.c_str(), train.count(),
                heldout.count());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
