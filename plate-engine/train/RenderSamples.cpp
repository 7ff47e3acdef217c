// Writes the rendered test pictures of the engine's tests:
//   plate-render-samples <folder>
// Each picture is named by its index; the texts are listed in samples.txt.
// no-plate.jpg is a scene whose plate is covered, with a date stamp: it
// shows no plate.
#include "CoverPlate.h"
#include "PlateRenderer.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  struct Sample {
    const char* text;
    plate::PlateColour colour;
  };
  const Sample samples[] = {{"粤B12345", plate::PlateColour::Blue},
                            {"京A8K7N9", plate::PlateColour::Blue},
                            {"川AZ408T", plate::PlateColour::Blue},
                            {"苏E52M08", plate::PlateColour::Yellow}};
  try {
    plate::PlateRenderer renderer;
    std::mt19937 random(20261215);
    std::ofstream list(folder + "/samples.txt");
    int index = 0;
    for (const Sample& sample : samples) {
      const auto scene = renderer.renderScene(sample.text, sample.colour, 0.4, random);
      const std::string name = "plate-" + std::to_string(++index) + ".jpg";
      cv::imwrite(folder + "/" + name, scene.bgr, {cv::IMWRITE_JPEG_QUALITY, 85});
      list << name << '\t' << sample.text << '\t' << scene.plateBounds.x << '\t'
           << scene.plateBounds.y << '\t' << scene.plateBounds.br().x << '\t'
           << scene.plateBounds.br().y << '\n';
    }
    auto scene = renderer.renderScene("粤B67890", plate::PlateColour::Blue, 0.4, random);
    plate::coverPlate(scene.bgr, scene.plateBounds);
    cv::putText(scene.bgr, "2026-12-16 08:30:15", cv::Point(12, 30), cv::FONT_HERSHEY_SIMPLEX,
                0.8, cv::Scalar::all(235), 2, cv::LINE_AA);
    cv::imwrite(folder + "/no-plate.jpg", scene.bgr, {cv::IMWRITE_JPEG_QUALITY, 85});
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
