// Writes one part of the labelled development set as a folder that
// platebench-eval can score: links to the part's photographs and the
// part's rows of labels.tsv.
//   plate-split --dev <folder> --out <new folder> [--part unseen|seen] [--fold K]
// "unseen" is the fold that models trained with --fold K never saw (K is 0
// for the shipped models); "seen" is the rest.
#include "DevSet.h"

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
    if (!header && (file.empty() || plate::isHeldOut(file, fold) != unseen)) continue;
    part << line << '\n';
    if (!header && linked.insert(file).second)
      fs::create_symlink(fs::absolute(dev / file), out / file);
  }
  if (!part.flush()) throw std::runtime_error((out / "labels.tsv").string() + ": cannot write");
  return static_cast<int>(linked.size());
}

}  // namespace

int main(int argc, char** argv) {
  std::string dev, out, part = "unseen";
  int fold = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--dev")) dev = argv[i + 1];
    else if (!std::strcmp(argv[i], "--out")) out = argv[i + 1];
    else if (!std::strcmp(argv[i], "--part")) part = argv[i + 1];
    else if (!std::strcmp(argv[i], "--fold")) fold = std::atoi(argv[i + 1]);
  }
  if (dev.empty() || out.empty() || (part != "unseen" && part != "seen") || fold < 0 ||
      fold >= plate::kFolds) {
    std::fprintf(stderr,
                 "usage: %s --dev <folder> --out <new folder> [--part unseen|seen] "
                 "[--fold 0|1|2]\n",
                 argv[0]);
    return 2;
  }
  try {
    const int photos = writePart(dev, out, part == "unseen", fold);
    std::printf("%s: %d photographs (%s part of fold %d)\n", out.c_str(), photos,
                part.c_str(), fold);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
