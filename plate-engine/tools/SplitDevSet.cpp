// Writes one part of the labelled development set as a folder that
// platebench-eval can score: links to the part's photographs and the
// part's rows of labels.tsv.
//   plate-split --dev <folder> --out <new folder> [--part unseen|seen] [--fold K]
// "unseen" is the fold that models trained with --fold K never saw (K is 0
// for the shipped models); "seen" is the rest.
#include "CoverPlate.h"
#include "DevSet.h"

#include <opencv2/imgcodecs.hpp>

#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;

// Writes the pictures of one part with their labelled plates covered, and no labels.tsv. Returns
// the number of pictures written.
int writeCovered(const fs::path& dev, const fs::path& out, bool unseen, int fold) {
  // Read before the new folder is made, so that a bad labels.tsv leaves no folder behind. A
  // picture that fails later does leave one, and the next run will refuse that name.
  const auto photos = plate::readDevSet(dev.string());
  if (fs::exists(out))
    throw std::runtime_error(out.string() + ": already exists; name a new folder");
  fs::create_directories(out);
  int written = 0;
  for (const plate::LabelledPhoto& photo : photos) {
    if (plate::isHeldOut(photo.file, fold) != unseen) continue;
    const fs::path source = dev / photo.file;
    cv::Mat picture = cv::imread(source.string(), cv::IMREAD_COLOR);
    if (picture.empty())
      throw std::runtime_error(source.string() + ": cannot be read as a picture");
    // Covers each labelled plate, not just the first, by the upright box around its turned
    // rectangle. A photograph without plates would be written uncovered.
    for (const plate::PlateLabel& label : photo.plates)
      plate::coverPlate(picture, plate::plateInPicture(label).boundingRect());
    const fs::path target = out / ("covered-" + source.stem().string() + ".jpg");
    if (!cv::imwrite(target.string(), picture, {cv::IMWRITE_JPEG_QUALITY, 95}))
      throw std::runtime_error(target.string() + ": cannot write");
    ++written;
  }
  return written;
}

// Copies the rows as raw lines instead of going through readDevSet, so that columns it does not
// interpret survive unchanged. Returns the number of photographs, which can be smaller than the
// number of rows.
int writePart(const fs::path& dev, const fs::path& out, bool unseen, int fold) {
  std::ifstream labels(dev / "labels.tsv", std::ios::binary);
  if (!labels) throw std::runtime_error((dev / "labels.tsv").string() + ": cannot open");
  if (fs::exists(out))
    throw std::runtime_error(out.string() + ": already exists; name a new folder");
  fs::create_directories(out);
  std::ofstream part(out / "labels.tsv", std::ios::binary);
  std::set<std::string> linked;
  std::string line;
  for (bool header = true; std::getline(labels, line); header = false) {
    const std::string file = line.substr(0, line.find('\t'));
    // The header goes through whatever the part; blank lines and rows without a file name are
    // dropped.
    if (!header && (file.empty() || plate::isHeldOut(file, fold) != unseen)) continue;
    part << line << '\n';
    // A photograph with three plates has three rows but gets one link: insert reports true only
    // the first time, and creating the same link again would throw. The target is made absolute
    // because a relative one would be resolved from the new folder.
    if (!header && linked.insert(file).second)
      fs::create_symlink(fs::absolute(dev / file), out / file);
  }
  // Flushing here brings out a write error, such as a full disk, that the destructor would
  // swallow.
  if (!part.flush()) throw std::runtime_error((out / "labels.tsv").string() + ": cannot write");
  return static_cast<int>(linked.size());
}

}  // namespace

int main(int argc, char** argv) {
  std::string dev, out, part = "unseen";
  int fold = 0;
  bool cover = false;
  for (int i = 1; i < argc; ++i) {
    // Handled before the others because it takes no value: it may stand last, where the check
    // below would end the loop.
    if (!std::strcmp(argv[i], "--cover")) {
      cover = true;
      continue;
    }
    if (i + 1 == argc) break;
    if (!std::strcmp(argv[i], "--dev")) dev = argv[i + 1];
    else if (!std::strcmp(argv[i], "--out")) out = argv[i + 1];
    else if (!std::strcmp(argv[i], "--part")) part = argv[i + 1];
    else if (!std::strcmp(argv[i], "--fold")) fold = std::atoi(argv[i + 1]);
    // Steps over the value, also after an option that is not known.
    ++i;
  }
  // foldOf gives 0 to 2, so a fold outside that range would match no photograph and leave the
  // unseen part empty.
  if (dev.empty() || out.empty() || (part != "unseen" && part != "seen") || fold < 0 ||
      fold >= plate::kFolds) {
    std::fprintf(stderr,
                 "usage: %s --dev <folder> --out <new folder> [--part unseen|seen] "
                 "[--fold 0|1|2] [--cover]\n",
                 argv[0]);
    return 2;
  }
  try {
    const bool unseen = part == "unseen";
    const int photos =
        cover ? writeCovered(dev, out, unseen, fold) : writePart(dev, out, unseen, fold);
    std::printf("%s: %d photographs (%s part of fold %d%s)\n", out.c_str(), photos,
                part.c_str(), fold, cover ? ", plates covered" : "");
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
