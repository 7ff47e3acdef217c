// The images of a folder that a run scores: its ordinary files that match
// the mode's mask, sorted as the window's file list sorts them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace eval {

// What tells one image from another, and from the same name changed since.
struct ImageKey {
  std::string diskName;  // the name as it is on disk
  int64_t size = 0;
  int64_t mtimeNs = 0;   // last modification, nanoseconds since the epoch

  bool operator==(const ImageKey&) const = default;
};

struct ImageFile {
  std::string name;                    // GBK, as the window shows it
  std::string diskPath;                // what open(2) takes
  std::optional<std::string> gbkPath;  // what the engine is given; none when
                                       // no GBK path names the file
  ImageKey key;
};

// The labels file of a folder is never one of its images.
inline constexpr const char* kLabelsFileName = "labels.tsv";

// Files shown alike keep their order on disk.
bool listedBefore(const std::string& gbkNameA, const std::string& diskNameA,
                  const std::string& gbkNameB, const std::string& diskNameB);

// Throws common::Exception when the folder cannot be read.
std::vector<ImageFile> listImages(const std::string& diskFolder, const std::string& mask);

}  // namespace eval
