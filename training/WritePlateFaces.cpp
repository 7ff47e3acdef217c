// Writes flat plate faces of every kind, for compositing onto real scenes:
//   plate-faces --out <new folder> [--per-kind N] [--seed S]
// faces.tsv lists each face's file, text (UTF-8, reading order), kind and
// rows (1 or 2).
#include "training/KindSetTool.h"
#include "training/PlateLayout.h"

#include <opencv2/imgcodecs.hpp>

#include <stdexcept>
#include <string>

int main(int argc, char** argv) {
  const training::KindSetTool tool{{"", 500, 1u}, "faces.tsv", "file\ttext\tkind\trows", "faces"};
  return training::runKindSetTool(
      argc, argv, tool,
      [](const training::KindSetPlate& plate, const std::filesystem::path& folder,
         training::PlateRenderer& renderer, std::mt19937& random) {
        const cv::Mat face = renderer.renderPlate(plate.kind, plate.text, random);
        const std::string file = plate.fileStem + ".png";
        if (!cv::imwrite((folder / file).string(), face))
          throw std::runtime_error((folder / file).string() + ": cannot write");
        const int rows = training::layoutOf(plate.kind).rows;
        return file + '\t' + plate.text + '\t' + std::string(dataset::kindName(plate.kind)) +
               '\t' + std::to_string(rows);
      });
}
