// Writes one part of a labelled folder as a folder that platebench-eval can
// score: links to the part's pictures and the part's rows of labels.tsv, or
// with --cover plate-free copies of the part's scenes (each plate covered by
// the picture just above it), labelled as showing none.
//   plate-split --folder <labelled folder> --out <new folder>
//               --part train|validation|test [--cover]
#include "common/gbk/Gbk.h"
#include "dataset/FolderPart.h"
#include "dataset/LabelsFile.h"
#include "training/CoverPlate.h"
#include "training/LabelledFolder.h"
#include "training/ToolOptions.h"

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

// The copy's name for each scene of the part, checked before any is written,
// so that no copy takes another's place.
std::map<std::string, std::string> coveredNames(const std::vector<training::LabelledPhoto>& photos,
                                                dataset::Part part) {
  std::map<std::string, std::string> byCopy;  // copy -> picture
  for (const training::LabelledPhoto& photo : photos) {
    if (!training::isScene(photo) || dataset::partOf(photo.file) != part) continue;
    const std::string copy = "covered-" + fs::path(photo.file).stem().string() + ".jpg";
    const auto [taken, added] = byCopy.emplace(copy, photo.file);
    if (!added)
      throw std::runtime_error(taken->second + " and " + photo.file + " would both be copied to " +
                               copy + "; rename one");
  }
  return byCopy;
}

int writeCovered(const fs::path& folder, const fs::path& out, dataset::Part part) {
  const auto photos = training::readLabelledFolder(folder.string());
  std::map<std::string, std::string> copyOf;  // picture -> copy
  for (const auto& [copy, picture] : coveredNames(photos, part)) copyOf[picture] = copy;
  training::makeNewFolder(out);
  // Each copy is labelled as showing no plate.
  std::ofstream labels(out / "labels.tsv", std::ios::binary);
  labels << "file\tplate\tcolour\tleft\ttop\tright\tbottom\trotation\n";
  int written = 0;
  for (const training::LabelledPhoto& photo : photos) {
    const auto copy = copyOf.find(photo.file);
    if (copy == copyOf.end()) continue;  // a crop, or of another part
    const fs::path source = folder / photo.file;
    cv::Mat picture = cv::imread(source.string(), cv::IMREAD_COLOR);
    if (picture.empty())
      throw std::runtime_error(source.string() + ": cannot be read as a picture");
    if (training::coverScene(photo, picture) != training::SceneCover::Covered) {
      std::fprintf(stderr, "%s: %s\n", source.string().c_str(), training::kLeftOutUncovered);
      continue;
    }
    const fs::path target = out / copy->second;
    if (!cv::imwrite(target.string(), picture, {cv::IMWRITE_JPEG_QUALITY, 95}))
      throw std::runtime_error(target.string() + ": cannot write");
    labels << target.filename().string() << "\t\t\t\t\t\t\t\n";
    ++written;
  }
  if (!labels.flush()) throw std::runtime_error((out / "labels.tsv").string() + ": cannot write");
  return written;
}

// False for a name that would link outside --out: absolute, or with "..".
bool isInsideFolder(const fs::path& name) {
  if (name.is_absolute()) return false;
  for (const fs::path& part : name)
    if (part == "..") return false;
  return true;
}

// A row naming a file outside the folder is skipped with a warning naming
// its line; a file that is not there is left out, rows and all, with a
// warning naming it.
int writePart(const fs::path& folder, const fs::path& out, dataset::Part part) {
  const fs::path labelsPath = folder / "labels.tsv";
  std::string labels;
  try {
    labels = dataset::readLabelsFile(labelsPath.string());
  } catch (const std::exception& e) {  // its message is GBK, the terminal's UTF-8
    throw std::runtime_error(gbk::toUtf8(e.what()));
  }
  training::makeNewFolder(out);
  std::ofstream rows(out / "labels.tsv", std::ios::binary);
  std::set<std::string> linked, missing;
  const std::vector<std::string_view> lines = dataset::labelsFileLines(labels);
  for (int number = 1; number <= static_cast<int>(lines.size()); ++number) {
    const std::string_view line = lines[number - 1];
    const std::string file(line.substr(0, line.find('\t')));
    if (number == 1) {  // the header row
      rows << line << '\n';
      continue;
    }
    if (file.empty() || dataset::partOf(file) != part || missing.count(file)) continue;
    if (!isInsideFolder(file)) {
      std::fprintf(stderr, "%s:%d: '%s' is not a name inside the folder; row skipped\n",
                   labelsPath.c_str(), number, file.c_str());
      continue;
    }
    if (!linked.count(file)) {
      const fs::path source = folder / file;
      if (!fs::exists(source)) {
        std::fprintf(stderr, "%s: no such file; left out\n", source.c_str());
        missing.insert(file);
        continue;
      }
      fs::create_directories((out / file).parent_path());  // a name such as x/a.jpg
      fs::create_symlink(fs::absolute(source), out / file);
      linked.insert(file);
    }
    rows << line << '\n';
  }
  if (!rows.flush()) throw std::runtime_error((out / "labels.tsv").string() + ": cannot write");
  return static_cast<int>(linked.size());
}

}  // namespace

int main(int argc, char** argv) {
  std::string folder, out, partName;
  bool cover = false, understood = true;
  for (int i = 1; i < argc; ++i) {
    std::string* value = !std::strcmp(argv[i], "--folder") ? &folder
                         : !std::strcmp(argv[i], "--out")  ? &out
                         : !std::strcmp(argv[i], "--part") ? &partName
                                                           : nullptr;
    if (!std::strcmp(argv[i], "--cover")) cover = true;
    else if (value && i + 1 < argc) *value = argv[++i];
    else understood = false;
  }
  const auto part = dataset::partNamed(partName);
  if (!understood || folder.empty() || out.empty() || !part) {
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
