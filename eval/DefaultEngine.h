// Where platebench-eval finds the engine it scores when given none.
#pragma once

#include <string>

namespace eval {

// libOutPutDLL.so beside the program when there is one (a build tree, or an
// engine put there by hand), else the installed default engine in the
// program's private library folder.
std::string defaultEngine(const std::string& programFolder);

}  // namespace eval
