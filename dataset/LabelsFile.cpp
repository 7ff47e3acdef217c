#include "dataset/LabelsFile.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <numbers>
#include <sstream>

#include "common/Exception.h"
#include "common/OpenForReading.h"
#include "common/TrimBlanks.h"
#include "common/gbk/Gbk.h"

namespace dataset {
namespace {

std::vector<std::string> splitTabs(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  std::string field;
  while (std::getline(in, field, '\t')) fields.push_back(field);
  if (!line.empty() && line.back() == '\t') fields.emplace_back();
  return fields;
}

std::optional<int> parseInt(const std::string& text) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return {};
  return value;
}

// No picture is larger: the engine's rectangle cells hold 0 to 65535. Within
// it, sums and differences of coordinates fit an int.
constexpr int kFarthestCoordinate = 65535;

// The labelled rectangle gives the plate's centre and its size along the
// plate, which lies turned by the labelled rotation: the plate's extent in
// the picture is the bounding box of that rectangle turned about its centre.
Rect rotatedBounds(const Rect& rect, int degrees) {
  const double angle = degrees * std::numbers::pi / 180.0;
  const double width = rect.right - rect.left, height = rect.bottom - rect.top;
  const double c = std::abs(std::cos(angle)), s = std::abs(std::sin(angle));
  const double halfWidth = (width * c + height * s) / 2;
  const double halfHeight = (width * s + height * c) / 2;
  const double x = (rect.left + rect.right) / 2.0, y = (rect.top + rect.bottom) / 2.0;
  auto at = [](double v) { return static_cast<int>(std::lround(v)); };
  return Rect{at(x - halfWidth), at(y - halfHeight), at(x + halfWidth), at(y + halfHeight)};
}

// Reads one row into plate; returns the reason when the row is malformed.
std::string parseRow(const std::vector<std::string>& fields, std::string& file, Plate& plate) {
  if (fields.size() < 2) return "expected at least file and plate, separated by tabs";
  if (fields[0].empty()) return "the file name is empty";
  if (!gbk::isValidUtf8(fields[0]) || !gbk::isValidUtf8(fields[1])) return "not UTF-8";
  file = gbk::fromUtf8(fields[0]);
  // Trimmed as the engine's text is before the two are compared.
  plate.text = gbk::fromUtf8(common::TrimBlanks(fields[1]));
  if (fields.size() > 2) {
    if (!gbk::isValidUtf8(fields[2])) return "not UTF-8";
    plate.colour = common::TrimBlanks(fields[2]);
  }
  bool anyCorner = false;
  for (size_t i = 3; i < 7 && i < fields.size(); ++i) anyCorner |= !fields[i].empty();
  if (!anyCorner) return {};
  if (fields.size() < 7) return "the rectangle needs left, top, right and bottom";
  std::optional<int> corners[4];
  for (size_t i = 0; i < 4; ++i) {
    corners[i] = parseInt(fields[3 + i]);
    if (!corners[i]) return "'" + fields[3 + i] + "' is not a whole number";
    if (*corners[i] < -kFarthestCoordinate || *corners[i] > kFarthestCoordinate)
      return "'" + fields[3 + i] + "' lies outside any picture";
  }
  plate.rect = Rect{*corners[0], *corners[1], *corners[2], *corners[3]};
  if (plate.rect->right <= plate.rect->left || plate.rect->bottom <= plate.rect->top)
    return "the rectangle is empty (right <= left or bottom <= top)";
  if (fields.size() > 7 && !fields[7].empty()) {
    std::optional<int> degrees = parseInt(fields[7]);
    if (!degrees) return "the rotation '" + fields[7] + "' is not a whole number of degrees";
    plate.rect = rotatedBounds(*plate.rect, *degrees);
  }
  return {};
}

}  // namespace

std::vector<std::string_view> labelsFileLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' && text[i] != '\r') continue;
    lines.push_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

std::string readLabelsFile(const std::string& diskPath, std::size_t maxBytes) {
  std::string shown = gbk::fromDiskPath(diskPath);
  std::ifstream in = common::OpenForReading(diskPath, "the labels file " + shown);
  // In pieces, as a pipe gives no size to check first.
  std::string bytes;
  char piece[1 << 16];
  while (in.read(piece, sizeof piece) || in.gcount() > 0) {
    bytes.append(piece, static_cast<std::size_t>(in.gcount()));
    if (bytes.size() > maxBytes)
      throw common::Exception("cannot read the labels file " + shown + ": it is larger than " +
                              std::to_string(maxBytes >> 20) + " MiB");
  }
  if (in.bad())
    throw common::Exception("cannot read the labels file " + shown + ": " +
                            std::strerror(errno));
  return bytes;
}

Labels parseLabels(std::string_view bytes, const std::string& shownName) {
  Labels labels;
  const std::vector<std::string_view> lines = labelsFileLines(bytes);
  for (size_t index = 1; index < lines.size(); ++index) {  // after the header row
    if (lines[index].empty()) continue;
    const std::vector<std::string> fields = splitTabs(std::string(lines[index]));
    std::string file;
    Plate plate;
    std::string reason = parseRow(fields, file, plate);
    if (reason.empty()) {
      const auto [named, added] = labels.utf8Names.emplace(file, fields[0]);
      if (!added && named->second != fields[0])
        reason = "the name is the same in GBK as an earlier row's other name";
    }
    if (!reason.empty()) {
      labels.warnings.push_back(shownName + ":" + std::to_string(index + 1) + ": " +
                                gbk::fromUtf8(reason) + "; row skipped");
      if (!file.empty()) labels.withSkippedRows.insert(file);
      continue;
    }
    auto& plates = labels.byFile[file];
    if (plates.empty()) labels.files.push_back(file);
    plates.push_back(plate);
  }
  return labels;
}

Labels readLabels(const std::string& diskPath) {
  return parseLabels(readLabelsFile(diskPath), gbk::fromDiskPath(diskPath));
}

}  // namespace dataset
