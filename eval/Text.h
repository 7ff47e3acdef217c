// GBK texts compared as characters.
#pragma once

#include <string>
#include <string_view>

namespace eval {

// The characters of a GBK text; a byte that is no GBK becomes U+FFFD.
std::u32string toChars(std::string_view gbkText);

// The GBK text of characters; one that GBK cannot hold becomes "?".
std::string fromChars(const std::u32string& chars);

// Levenshtein distance over characters.
size_t editDistance(const std::u32string& a, const std::u32string& b);

}  // namespace eval
