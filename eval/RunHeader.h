// What makes the results of one run fit another's: the folder, the mode,
// the prefix, the engines, the labels and the part scored. A journal starts
// with it; a resume or a merge takes only journals of the same run.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "eval/Options.h"

namespace eval {

struct RunHeader {
  std::vector<std::string> engines;   // labels (GBK), in their order
  std::string folder;                 // absolute, as on disk
  int mode = 4;
  std::string prefix;                 // GBK
  std::optional<std::string> labels;  // the labels file's SHA-256, when one is read
  std::optional<Shard> part;          // none: the whole folder
};

// Each way in which b differs from a, as "the mode (4 in A, 1 here)" for
// aWhere "in A" and bWhere "here", joined by "; " (GBK); empty when none.
// The part is left out unless withPart.
std::string differences(const RunHeader& a, const std::string& aWhere,
                                     const RunHeader& b, const std::string& bWhere,
                                     bool withPart);

// The SHA-256 of bytes, in hex.
std::string sha256Of(std::string_view bytes);

std::string partText(const std::optional<Shard>& part);  // "all" or "K/N"

}  // namespace eval
