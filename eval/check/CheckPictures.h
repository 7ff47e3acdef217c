// The pictures and hostile inputs the engine check hands to the engine,
// written into a folder of their own by the checker and read there by each
// check's process.
#pragma once

#include <string>
#include <vector>

namespace eval::check {

struct CheckInput {
  std::string name;       // the check's name
  std::string fileName;   // in the folder (GBK bytes, as on disk)
  int width = 0, height = 0;  // of the picture; 0 when it is none
  std::string what;       // for the table
};

// A rendered plate scene as JPEG, PNG and BMP and a picture without a plate.
const std::vector<CheckInput>& checkPictures();
// Empty file, truncated JPEG, a header of 60000 x 60000 pixels, a FIFO, a
// folder, a path that does not exist, a name in GBK that is not UTF-8.
const std::vector<CheckInput>& hostileInputs();
// The plate scene as JPEG, for the calls made twice and the address check.
const CheckInput& sceneJpeg();

// The 768 x 288 frame for Delphi_RunPlate: the scene's pixels, bottom row
// first, blue, green, red.
inline constexpr const char* kFrameFile = "frame.bgr";

// Writes every input into the folder; throws common::Exception on failure.
void writeCheckInputs(const std::string& folder);
std::vector<unsigned char> readFrame(const std::string& folder);

}  // namespace eval::check
