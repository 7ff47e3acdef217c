// Masks and names of any bytes: matching never fails, "*" and "*.*" match
// every name, and the sorted order agrees with FileNameLess and is a strict
// order. Input: a mask, then names, separated by NUL bytes.
#include "platform/dirsearch/FileNameOrder.h"
#include "platform/dirsearch/Wildcard.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> parts(1);
  for (size_t i = 0; i < size && parts.size() <= 32; ++i) {
    if (data[i] == 0)
      parts.emplace_back();
    else
      parts.back() += static_cast<char>(data[i]);
  }
  const platform::FileMask mask(parts.front());
  std::vector<std::string> names(parts.begin() + 1, parts.end());
  for (const std::string& name : names) {
    mask.Matches(name);
    if (!platform::MatchesMask(name, "*") || !platform::MatchesMask(name, "*.*")) std::abort();
    if (platform::FileNameLess(name, name)) std::abort();
  }
  platform::SortFileNames(names);
  if (!std::is_sorted(names.begin(), names.end(), platform::FileNameLess)) std::abort();
  for (size_t i = 1; i < names.size(); ++i)
    if (platform::FileNameLess(names[i], names[i - 1])) std::abort();
  return 0;
}
