// Scores the engine on a folder of labelled photographs:
//   plate-measure <folder> [--models DIR] [--part unseen|seen|all] [--verbose]
// Prints exact, within-one-character and located shares, the median time
// of a recognition call and the peak memory of the process.
#include "DevSet.h"
#include "Engine.h"
#include "PlateAlphabet.h"
#include "platform/gbk/Gbk.h"

#include <opencv2/core/utility.hpp>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

namespace {

// Levenshtein distance over whole characters, not bytes, kept in a single row: after round i,
// row[j] is the distance between the first i of a and the first j of b. With an empty a the result
// is the length of b.
std::size_t editDistance(const std::vector<std::string>& a,
                         const std::vector<std::string>& b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      // At this point row[j] is still the previous round's value, row[j - 1] is already this
      // round's, and diagonal is the previous round's value at j - 1. That is why above is saved
      // before the write.
      row[j] = std::min({row[j] + 1, row[j - 1] + 1,
                         diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

double percent(int part, int whole) {
  return whole ? 100.0 * part / whole : 0.0;
}

}  // namespace

// Returns 0 after a full run, 1 when an exception ends it and 2 on missing arguments. A failure on
// a single photograph does not end the run.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: %s <folder> [--models DIR] [--part unseen|seen|all] "
                 "[--verbose]\n",
                 argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  std::string models = plate::modelFolderBesideLibrary();
  std::string part = "all";
  bool verbose = false;
  for (int i = 2; i < argc; ++i) {
    // The check on i + 1 keeps an option at the very end from reading past the arguments; it is
    // then ignored, as unknown ones are.
    if (!std::strcmp(argv[i], "--models") && i + 1 < argc) models = argv[++i];
    else if (!std::strcmp(argv[i], "--part") && i + 1 < argc) part = argv[++i];
    else if (!std::strcmp(argv[i], "--verbose")) verbose = true;
  }
  try {
    // Keeps OpenCV's parallel loops on the calling thread, so that the times depend less on the
    // number of cores.
    cv::setNumThreads(1);
    // Built once, before the loop, so that its construction is not part of the measured times.
    const plate::Engine engine(models);
    int total = 0, exact = 0, withinOne = 0, located = 0;
    std::vector<double> times;
    for (const plate::LabelledPhoto& photo : plate::readDevSet(folder)) {
      const bool unseen = plate::isHeldOut(photo.file);
      // Any value of part other than "unseen" and "seen" keeps all photographs.
      if ((part == "unseen" && !unseen) || (part == "seen" && unseen)) continue;
      const std::string gbkPath = gbk::fromUtf8(folder + "/" + photo.file);
      const auto start = std::chrono::steady_clock::now();
      plate::Recognition result;
      std::string failure;
      // A call that throws still counts in the total and in the times; result keeps its default
      // state, and the message shows up only in the verbose line.
      try {
        result = engine.recogniseFile(gbkPath, 4);
      } catch (const std::exception& e) {
        failure = e.what();
      }
      times.push_back(std::chrono::duration<double, std::milli>(
                          std::chrono::steady_clock::now() - start).count());
      const std::string read = gbk::toUtf8(result.text);
      const plate::PlateLabel& label = plate::matchingLabel(photo, result.bounds);
      const std::size_t distance = editDistance(plate::splitCharacters(read),
                                                plate::splitCharacters(label.text));
      // A label without a rectangle has no area to share, so its overlap is 0 and it cannot count
      // as located.
      const bool isLocated =
          !read.empty() && plate::overlapRatio(result.bounds, label.bounds) >= 0.5;
      ++total;
      // The comparisons add 0 or 1. An exact reading also counts as within one, so the second
      // share is never below the first.
      exact += distance == 0;
      withinOne += distance <= 1;
      located += isLocated;
      if (verbose)
        std::printf("%-6s %-16s read %-16s %s [%d,%d %dx%d] label [%d,%d %dx%d] %s\n",
                    distance == 0 ? "ok" : "WRONG", label.text.c_str(),
                    read.empty() ? "-" : read.c_str(),
                    isLocated ? "located" : "not-located", result.bounds.x,
                    result.bounds.y, result.bounds.width, result.bounds.height,
                    label.bounds.x, label.bounds.y, label.bounds.width,
                    label.bounds.height, failure.c_str());
    }
    std::sort(times.begin(), times.end());
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%s part of %s: %d photographs\n", part.c_str(), folder.c_str(), total);
    std::printf("exact %.1f %%  within one %.1f %%  located %.1f %%\n",
                percent(exact, total), percent(withinOne, total),
                percent(located, total));
    // For an even count this takes the upper of the two middle times: the third of four. The times
    // must be sorted by now, for the slowest too. Linux gives ru_maxrss in kilobytes, hence the
    // division by 1024.
    std::printf("median %.1f ms  slowest %.1f ms  peak memory %.0f MB\n",
                times.empty() ? 0.0 : times[times.size() / 2],
                times.empty() ? 0.0 : times.back(), static_cast<double>(usage.ru_maxrss) / 1024);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
