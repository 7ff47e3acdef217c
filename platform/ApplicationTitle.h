#pragma once

#include <string>

namespace platform {

// The application title made from the program file's name: the name up to
// its first ".", the first letter unchanged and every later one lower case.
std::string ApplicationTitleFor(const std::string& programFileName);

}  // namespace platform
