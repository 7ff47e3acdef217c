// Writes flat plate faces of every kind, for compositing onto real scenes:
//   plate-faces --out <new folder> [--per-kind N] [--seed S]
// faces.tsv lists each face's file, text (UTF-8, reading order), kind and
// rows (1 or 2).
#include "dataset/PlateKind.h"
#include "training/PlateRenderer.h"
#include "training/ToolOptions.h"

#include <opencv2/core/utility.hpp>
#include <opencv2/imgcodecs.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  // The empty default for the folder makes --out compulsory; without options, 500 faces of each
  // kind are drawn with seed 1.
  const auto options = training::parseKindSetOptions(argc, argv, {"", 500, 1u});
  if (!options) return 2;
  const std::string& out = options->out;
  const int perKind = options->perKind;
  try {
    training::makeNewFolder(out);
    cv::setNumThreads(1);
    training::PlateRenderer renderer;
    // One generator supplies the texts and the faces of all kinds in turn. Its state carries over
    // from face to face, so changing --per-kind or the order of draws also changes what later
    // kinds get, even with the same seed.
    std::mt19937 random(options->seed);
    std::ofstream list(fs::path(out) / "faces.tsv", std::ios::binary);
    list << "file\ttext\tkind\trows\n";
    for (const dataset::PlateKind kind : dataset::allPlateKinds()) {
      const std::string name(dataset::kindName(kind));
      // Rows depend on the kind alone, so a new kind with two rows has to be added here or
      // faces.tsv will list it with 1.
      const int rows = kind == dataset::PlateKind::YellowDoubleRow ? 2 : 1;
      for (int n = 0; n < perKind; ++n) {
        const std::string text = dataset::randomPlateText(kind, random);
        const cv::Mat face = renderer.renderPlate(kind, text, random);
        const std::string file = name + "-" + std::to_string(n) + ".png";
        // PNG is lossless, so the face reaches the compositing step without compression marks.
        if (!cv::imwrite((fs::path(out) / file).string(), face))
          throw std::runtime_error(out + "/" + file + ": cannot write");
        list << file << '\t' << text << '\t' << name << '\t' << rows << '\n';
      }
    }
    // Rows may still be buffered; flushing here turns a late write error into exit code 1 instead
    // of a success message.
    if (!list.flush()) throw std::runtime_error(out + "/faces.tsv: cannot write");
    std::printf("%s: %d faces of each of %zu kinds\n", out.c_str(), perKind,
                dataset::allPlateKinds().size());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
