// The plates that an image shows: from a labels file, or from the image's
// name when that name is a plate.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace eval {

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

struct Plate {
  std::string text;          // GBK
  std::optional<Rect> rect;  // where the label gives one
};

struct Labels {
  std::map<std::string, std::vector<Plate>> byFile;  // GBK file name
  std::vector<std::string> warnings;                 // GBK, one per bad row
};

// A UTF-8 TSV with a header row, then file, plate, colour, left, top, right,
// bottom, rotation. A malformed row is skipped with a warning naming its line.
// Throws platform::Exception when the file cannot be read.
Labels readLabels(const std::string& diskPath);

// "京A88731.jpg" -> "京A88731": a province character, a letter, then five or
// six letters and digits, the last of which may be a character such as 学.
std::optional<std::string> plateFromFileName(const std::string& gbkName);

}  // namespace eval
