// platebench-eval check --engine LIB: the engine contract, checked.
#pragma once

#include <optional>

namespace eval::check {

// Runs `check` or a check's worker when argv asks for one; else nothing.
std::optional<int> runCheckCommand(int argc, char** argv);

}  // namespace eval::check
