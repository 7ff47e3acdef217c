/*
 * Reads the labelled photographs and supplies the geometry and the fold split that the tools
 * share. readDevSet gathers the rows of labels.tsv by file name, so a photograph with several
 * plates becomes one entry, in the order of its first row. A malformed row ends the reading with
 * an exception that names the line. The fold depends on the file name alone, so it is the same on
 * each run and needs no stored list.
 */
#include "DevSet.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace plate {

std::vector<LabelledPhoto> readDevSet(const std::string& folder) {
  const std::string path = folder + "/labels.tsv";
  std::ifstream in(path);
  if (!in) throw std::runtime_error(path + ": cannot open");
  std::string line;
  std::getline(in, line);  // header
  std::vector<LabelledPhoto> photos;
  // Holds positions, not pointers, since photos may move its elements as it grows.
  std::map<std::string, std::size_t> index;
  int lineNumber = 1;
  while (std::getline(in, line)) {
    ++lineNumber;
    if (line.empty()) continue;
    std::vector<std::string> fields;
    std::stringstream row(line);
    std::string field;
    while (std::getline(row, field, '\t')) fields.push_back(field);
    if (fields.size() < 7)
      throw std::runtime_error(path + ": line " + std::to_string(lineNumber) +
                               " has too few fields");
    PlateLabel label;
    label.text = fields[1];
    label.colour = fields[2];
    if (fields.size() > 7 && !fields[7].empty()) {
      try {
        label.rotation = std::stod(fields[7]);
      } catch (const std::exception&) {
        throw std::runtime_error(path + ": line " + std::to_string(lineNumber) +
                                 " has a bad rotation");
      }
    }
    // Empty box fields: the picture is the plate itself.
    const bool hasRectangle = !(fields[3].empty() && fields[4].empty() &&
                                fields[5].empty() && fields[6].empty());
    // Bounds stay empty only when all four fields are empty; if just some are, stoi throws on the
    // empty one and the row is reported.
    if (hasRectangle) {
      try {
        const int left = std::stoi(fields[3]), top = std::stoi(fields[4]);
        label.bounds = cv::Rect(cv::Point(left, top),
                                cv::Point(std::stoi(fields[5]), std::stoi(fields[6])));
      } catch (const std::exception&) {
        throw std::runtime_error(path + ": line " + std::to_string(lineNumber) +
                                 " has a bad rectangle");
      }
    }
    // Some rectangles are labelled with width and height exchanged; plates
    // are wider than high.
    if (label.bounds.height > label.bounds.width) {
      // The centre stays and the sides change places: 40x120 at (100,100) has its centre at
      // (120,160) and becomes 120x40 at (60,140).
      const cv::Point centre = (label.bounds.tl() + label.bounds.br()) / 2;
      label.bounds = cv::Rect(centre.x - label.bounds.height / 2,
                              centre.y - label.bounds.width / 2,
                              label.bounds.height, label.bounds.width);
    }
    auto [it, isNew] = index.try_emplace(fields[0], photos.size());
    if (isNew) photos.push_back({fields[0], {}});
    // The plate the file is named after comes first.
    auto& plates = photos[it->second].plates;
    const bool named = fields[0].rfind(label.text + ".", 0) == 0;
    if (named) plates.insert(plates.begin(), label);
    else plates.push_back(label);
  }
  return photos;
}

int foldOf(const std::string& fileName) {
  uint32_t hash = 2166136261u;  // FNV-1a
  // Without unsigned char, the bytes of UTF-8 names above 127 could be sign-extended and put a
  // photograph in another fold. The product is meant to wrap at 32 bits.
  for (const unsigned char c : fileName) hash = (hash ^ c) * 16777619u;
  // Remainders 0-2 give fold 0, 3-5 fold 1 and 6-8 fold 2; 9 would give 3 and is capped to 2.
  return std::min(static_cast<int>(hash % 10) / 3, kFolds - 1);
}

bool isHeldOut(const std::string& fileName, int heldOutFold) {
  return foldOf(fileName) == heldOutFold;
}

double overlapRatio(const cv::Rect& a, const cv::Rect& b) {
  const double both = (a & b).area();
  // Two 100x40 boxes shifted by 50 along share 2000 of 6000 pixels, a ratio of 1/3. Two empty
  // boxes give 0, not a division by zero.
  const double either = a.area() + b.area() - both;
  return either > 0 ? both / either : 0;
}

cv::RotatedRect plateInPicture(const PlateLabel& label) {
  // Brought into -45..45 by quarter turns: 80 becomes -10 and 100 becomes 10.
  double angle = std::fmod(label.rotation, 90.0);
  if (angle > 45) angle -= 90;
  if (angle < -45) angle += 90;
  const cv::Point2f centre(static_cast<float>(label.bounds.x + label.bounds.width / 2.0),
                           static_cast<float>(label.bounds.y + label.bounds.height / 2.0));
  return cv::RotatedRect(centre,
                         cv::Size2f(static_cast<float>(label.bounds.width),
                                    static_cast<float>(label.bounds.height)),
                         static_cast<float>(angle));
}

}  // namespace plate
