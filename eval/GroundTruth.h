// The plates that an image shows: from a labels file, or from the image's
// name when that name is a plate.
#pragma once

#include <optional>
#include <string>

#include "eval/LabelsFile.h"

namespace eval {

// "京A88731.jpg" -> "京A88731": a province character, a letter, then five or
// six letters and digits, the last of which may be a character such as 学.
std::optional<std::string> plateFromFileName(const std::string& gbkName);

}  // namespace eval
