// The order of a sorted file list: by bytes with ASCII letters folded to lower
// case (GBK byte order puts the common Chinese characters in pinyin order).
// Names equal but for letter case are ordered by their bytes, so the order is
// total and a list never depends on the order its names arrived in.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

bool FileNameLess(std::string_view a, std::string_view b);

void SortFileNames(std::vector<std::string>& gbkNames);

}  // namespace platform
