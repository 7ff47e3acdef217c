// Writes rendered scenes of every kind of plate as a labelled folder that
// platebench-eval scores, the kind's name standing in the colour column so
// that its figures come per kind:
//   plate-render-set --out <new folder> [--per-kind N] [--seed S]
// The seed differs from the training crops' by default, so these plates are
// not the ones trained on.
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
  const auto options = training::parseKindSetOptions(argc, argv, {"", 50, 20261216u});
  if (!options) return 2;
  const std::string& out = options->out;
  const int perKind = options->perKind;
  try {
    training::makeNewFolder(out);
    cv::setNumThreads(1);
    training::PlateRenderer renderer;
    std::mt19937 random(options->seed);
    std::ofstream labels(fs::path(out) / "labels.tsv", std::ios::binary);
    labels << "file\tplate\tcolour\tleft\ttop\tright\tbottom\trotation\n";
    for (const dataset::PlateKind kind : dataset::allPlateKinds()) {
      const std::string name(dataset::kindName(kind));
      for (int n = 0; n < perKind; ++n) {
        const std::string text = dataset::randomPlateText(kind, random);
        const double distortion = std::uniform_real_distribution<double>(0, 1)(random);
        const auto scene = renderer.renderScene(kind, text, distortion, random);
        const std::string file = name + "-" + std::to_string(n) + ".jpg";
        if (!cv::imwrite((fs::path(out) / file).string(), scene.bgr, {cv::IMWRITE_JPEG_QUALITY, 85}))
          throw std::runtime_error(out + "/" + file + ": cannot write");
        const cv::Rect& p = scene.plateBounds;
        labels << file << '\t' << text << '\t' << name << '\t' << p.x << '\t' << p.y << '\t'
               << p.br().x << '\t' << p.br().y << "\t0\n";
      }
    }
    if (!labels.flush()) throw std::runtime_error(out + "/labels.tsv: cannot write");
    std::printf("%s: %d scenes of each of %zu kinds\n", out.c_str(), perKind,
                dataset::allPlateKinds().size());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
