// Writes one part of a labelled folder as a folder that platebench-eval can
// score: links to the part's pictures and the part's rows of labels.tsv, or
// with --cover plate-free copies of the part's scenes (each plate covered by
// the picture just above it), labelled as showing none.
//   plate-split --folder <labelled folder> --out <new folder>
//               --part train|validation|test [--cover]
#include "dataset/FolderPart.h"
#include "training/CoverPlate.h"
#include "training/LabelledFolder.h"
#include "training/ToolOptions.h"

#include <opencv2/imgcodecs.hpp>

#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;

// Labels are read before the new folder is made, so a failure in reading them leaves no output
// folder behind. Returns the number of covered copies written.
int writeCovered(const fs::path& folder, const fs::path& out, dataset::Part part) {
  const auto photos = training::readLabelledFolder(folder.string());
  training::makeNewFolder(out);
  // Each copy is labelled as showing no plate.
  std::ofstream labels(out / "labels.tsv", std::ios::binary);
  labels << "file\tplate\tcolour\tleft\ttop\tright\tbottom\trotation\n";
  int written = 0;
  for (const training::LabelledPhoto& photo : photos) {
    if (dataset::partOf(photo.file) != part) continue;
    // One label with a non-empty rectangle makes the photo a scene. A photo without labels stays
    // false and is skipped too.
    bool scene = false;
    for (const training::PlateLabel& label : photo.plates) scene = scene || !label.bounds.empty();
    if (!scene) continue;  // a crop is all plate
    const fs::path source = folder / photo.file;
    cv::Mat picture = cv::imread(source.string(), cv::IMREAD_COLOR);
    if (picture.empty())
      throw std::runtime_error(source.string() + ": cannot be read as a picture");
    // Every located plate has to be covered, not just the first, because the row written below
    // says the picture shows none.
    for (const training::PlateLabel& label : photo.plates)
      if (!label.bounds.empty())
        training::coverPlate(picture, training::plateInPicture(label).boundingRect());
    const fs::path target = out / ("covered-" + source.stem().string() + ".jpg");
    if (!cv::imwrite(target.string(), picture, {cv::IMWRITE_JPEG_QUALITY, 95}))
      throw std::runtime_error(target.string() + ": cannot write");
    // The seven tabs leave the seven columns after the file name empty, matching the eight in the
    // header.
    labels << target.filename().string() << "\t\t\t\t\t\t\t\n";
    ++written;
  }
  // A stream keeps its error state, so this one check also catches a failed open or an earlier
  // failed row.
  if (!labels.flush()) throw std::runtime_error((out / "labels.tsv").string() + ": cannot write");
  return written;
}

// Copies the part's rows unchanged and links their pictures. Returns the number of distinct
// pictures, which is below the number of rows when a picture has several plates.
int writePart(const fs::path& folder, const fs::path& out, dataset::Part part) {
  std::ifstream labels(folder / "labels.tsv", std::ios::binary);
  if (!labels) throw std::runtime_error((folder / "labels.tsv").string() + ": cannot open");
  training::makeNewFolder(out);
  std::ofstream rows(out / "labels.tsv", std::ios::binary);
  std::set<std::string> linked;
  std::string line;
  for (bool header = true; std::getline(labels, line); header = false) {
    // Without a tab, find gives npos and the whole line is the name; an empty line gives an empty
    // name and is dropped below.
    const std::string file = line.substr(0, line.find('\t'));
    if (!header && (file.empty() || dataset::partOf(file) != part)) continue;
    rows << line << '\n';
    // A picture with two plates has two rows: both are copied, but insert succeeds just for the
    // first, as creating the same link twice would throw. The target is made absolute because a
    // relative one would be resolved from the link's own folder.
    if (!header && linked.insert(file).second)
      fs::create_symlink(fs::absolute(folder / file), out / file);
  }
  if (!rows.flush()) throw std::runtime_error((out / "labels.tsv").string() + ": cannot write");
  return static_cast<int>(linked.size());
}

}  // namespace

int main(int argc, char** argv) {
  std::string folder, out, partName;
  bool cover = false;
  for (int i = 1; i < argc; ++i) {
    // This option takes no value, so it is handled before the code below that consumes arguments
    // in pairs.
    if (!std::strcmp(argv[i], "--cover")) {
      cover = true;
      continue;
    }
    if (i + 1 == argc) break;
    if (!std::strcmp(argv[i], "--folder")) folder = argv[i + 1];
    else if (!std::strcmp(argv[i], "--out")) out = argv[i + 1];
    else if (!std::strcmp(argv[i], "--part")) partName = argv[i + 1];
    ++i;
  }
  const auto part = dataset::partNamed(partName);
  // Also catches an option left without its value at the end of the line, since its variable is
  // then still empty. Past this check, part can be dereferenced.
  if (folder.empty() || out.empty() || !part) {
    std::fprintf(stderr,
                 "usage: %s --folder <labelled folder> --out <new folder> "
                 "--part train|validation|test [--cover]\n",
                 argv[0]);
    return 2;
  }
  try {
    const int pictures = cover ? writeCovered(folder, out, *part) : writePart(folder, out, *part);
    std::printf("%s: %d pictures (%s part%s)\n", out.c_str(), pictures, partName.c_str(),
                cover ? ", plates covered" : "");
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
