// The images of a folder that a run scores: its ordinary files that match
// the mode's mask, sorted as the window's file list sorts them.
#pragma once

#include <string>
#include <vector>

namespace eval {

struct ImageFile {
  std::string name;      // GBK, as the window shows it
  std::string gbkPath;   // what the engine is given
  std::string diskPath;  // what open(2) takes
};

// The labels file of a folder is never one of its images.
inline constexpr const char* kLabelsFileName = "labels.tsv";

// Throws platform::Exception when the folder cannot be read.
std::vector<ImageFile> listImages(const std::string& diskFolder, const std::string& mask);

}  // namespace eval
