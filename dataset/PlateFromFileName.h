// The plate an image shows when its file is named after it.
#pragma once

#include <optional>
#include <string>

namespace dataset {

// "京A88731.jpg" -> "京A88731" (GBK): a province character, a letter, then
// five or six letters and digits, the last of which may be a character such
// as 学.
std::optional<std::string> plateFromFileName(const std::string& gbkName);

}  // namespace dataset
