// The labels file of a folder of images: which plates each image shows,
// with their colour and, where labelled, their rectangle.
#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dataset {

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

struct Plate {
  std::string text;          // GBK
  std::optional<Rect> rect;  // where the label gives one
  std::string colour;        // as labelled: "blue", "yellow", ...; may be empty
};

struct Labels {
  std::map<std::string, std::vector<Plate>> byFile;  // GBK file name
  // Each GBK file name's UTF-8 name, as labels.tsv gives it: a character
  // that GBK cannot hold (an emoji) is '?' in the GBK name.
  std::map<std::string, std::string> utf8Names;
  std::vector<std::string> files;                    // in the order of their first row
  std::vector<std::string> warnings;                 // GBK, one per bad row
  std::set<std::string> withSkippedRows;             // GBK names of files a bad row names
};

// A UTF-8 TSV with a header row, then file, plate, colour, left, top, right,
// bottom, rotation; lines end in LF, CR LF or CR. An empty plate says the
// picture shows none; blanks around the plate and the colour are dropped. A
// malformed row (a coordinate beyond 65535 either way among them) is skipped
// with a warning naming its line, as is a row whose name is the same in GBK
// as another row's different name.
// A rectangle gives the plate's centre and its size along the plate; with a
// rotation, Plate::rect is that rectangle turned about its centre, as it lies
// in the picture.
// Throws common::Exception when the file cannot be read.
Labels readLabels(const std::string& diskPath);

// No real labels file comes near this; an endless stream (/dev/zero named
// as the labels file) would otherwise fill the memory.
inline constexpr std::size_t kMaxLabelsFileBytes = std::size_t{256} << 20;

// The bytes of a labels file, from a pipe too. Throws common::Exception
// naming the file when it cannot be read or holds more than maxBytes.
std::string readLabelsFile(const std::string& diskPath,
                           std::size_t maxBytes = kMaxLabelsFileBytes);

// The lines of a labels file's bytes, which end in LF, CR LF or CR alone;
// the header row is the first.
std::vector<std::string_view> labelsFileLines(std::string_view bytes);

// The labels in a labels file's bytes; shownName (GBK) names the file in
// warnings.
Labels parseLabels(std::string_view bytes, const std::string& shownName);

}  // namespace dataset
