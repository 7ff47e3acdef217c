// Whether a file is a picture at all, by its first bytes.
#pragma once

#include <string>

namespace eval {

// True when the file is a regular one that begins as a JPEG, PNG or BMP
// file does; a FIFO or a device answers false at once.
bool startsLikeAPicture(const std::string& diskPath);

}  // namespace eval
