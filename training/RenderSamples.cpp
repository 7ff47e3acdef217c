// Writes the rendered test pictures of the engine's tests:
//   plate-render-samples <folder> [--faces <folder>]
// Each blue or yellow picture is named by its index; the texts are listed
// in samples.txt. no-plate.jpg is a scene whose plate is covered, with a
// date stamp: it shows no plate. kind-<kind>.jpg is one plate of each kind
// in the part of a scene around it, listed in kinds.txt (file, kind, text,
// plate rectangle). --faces also writes each kind's flat face as a PNG.
#include "training/CoverPlate.h"
#include "training/PlateRenderer.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

void write(const std::string& path, const cv::Mat& picture, std::vector<int> options = {}) {
  if (!cv::imwrite(path, picture, options)) throw std::runtime_error(path + ": cannot write");
}

// Throws naming the file when a list could not be opened or written.
void finish(std::ofstream& list, const std::string& path) {
  if (!list.flush()) throw std::runtime_error(path + ": cannot write");
}

// A scene of each kind, cut to the plate and as much again around it, so
// that each picture is a few kilobytes.
void writeKinds(training::PlateRenderer& renderer, const std::string& folder,
                std::mt19937& random) {
  const std::string listPath = folder + "/kinds.txt";
  std::ofstream list(listPath);
  for (dataset::PlateKind kind : dataset::allPlateKinds()) {
    const std::string text = dataset::randomPlateText(kind, random);
    const auto scene = renderer.renderScene(kind, text, 0.3, random);
    const cv::Rect& p = scene.plateBounds;
    const cv::Rect around = cv::Rect(p.x - p.width / 2, p.y - p.height, p.width * 2,
                                     p.height * 3) &
                            cv::Rect(0, 0, scene.bgr.cols, scene.bgr.rows);
    const std::string name = "kind-" + std::string(dataset::kindName(kind)) + ".jpg";
    write(folder + "/" + name, scene.bgr(around), {cv::IMWRITE_JPEG_QUALITY, 80});
    list << name << '\t' << dataset::kindName(kind) << '\t' << text << '\t' << p.x - around.x
         << '\t' << p.y - around.y << '\t' << p.br().x - around.x << '\t'
         << p.br().y - around.y << '\n';
  }
  finish(list, listPath);
}

void writeFaces(training::PlateRenderer& renderer, const std::string& folder,
                std::mt19937& random) {
  for (dataset::PlateKind kind : dataset::allPlateKinds())
    write(folder + "/face-" + std::string(dataset::kindName(kind)) + ".png",
          renderer.renderPlate(kind, dataset::randomPlateText(kind, random), random));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--faces")) {
    std::fprintf(stderr, "usage: %s <folder> [--faces <folder>]\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  struct Sample {
    const char* text;
    training::PlateColour colour;
  };
  const Sample samples[] = {{"粤B12345", training::PlateColour::Blue},
                            {"京A8K7N9", training::PlateColour::Blue},
                            {"川AZ408T", training::PlateColour::Blue},
                            {"苏E52M08", training::PlateColour::Yellow}};
  try {
    training::PlateRenderer renderer;
    std::mt19937 random(20261215);
    const std::string listPath = folder + "/samples.txt";
    std::ofstream list(listPath);
    int index = 0;
    for (const Sample& sample : samples) {
      const auto scene = renderer.renderScene(sample.text, sample.colour, 0.4, random);
      const std::string name = "plate-" + std::to_string(++index) + ".jpg";
      write(folder + "/" + name, scene.bgr, {cv::IMWRITE_JPEG_QUALITY, 85});
      list << name << '\t' << sample.text << '\t' << scene.plateBounds.x << '\t'
           << scene.plateBounds.y << '\t' << scene.plateBounds.br().x << '\t'
           << scene.plateBounds.br().y << '\n';
    }
    finish(list, listPath);
    auto scene = renderer.renderScene("粤B67890", training::PlateColour::Blue, 0.4, random);
    training::coverPlate(scene.bgr, scene.plateBounds);
    cv::putText(scene.bgr, "2026-12-16 08:30:15", cv::Point(12, 30), cv::FONT_HERSHEY_SIMPLEX,
                0.8, cv::Scalar::all(235), 2, cv::LINE_AA);
    write(folder + "/no-plate.jpg", scene.bgr, {cv::IMWRITE_JPEG_QUALITY, 85});
    writeKinds(renderer, folder, random);
    if (argc == 4) writeFaces(renderer, argv[3], random);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
