/*
 * Splits a mask once into folded character keys and tests names against them. The constructor also
 * notes masks that accept everything, so that Matches can answer those without splitting the name.
 */
#include "platform/dirsearch/Wildcard.h"

#include "platform/dirsearch/GbkCharacters.h"

#include <algorithm>
#include <vector>

namespace platform {
namespace {

constexpr char32_t kAnyRun = U'*';
constexpr char32_t kAnyOne = U'?';

// Glob matching with backtracking to the last "*", no recursion. A "*" or
// "?" in the mask is always a wildcard, even against the same character in
// a name (Linux names may hold them).
bool matches(const std::vector<char32_t>& name, const std::vector<char32_t>& mask) {
  size_t n = 0, m = 0;
  size_t starMask = std::string_view::npos, starName = 0;
  while (n < name.size()) {
    if (m < mask.size() && mask[m] == kAnyRun) {
      starMask = m++;
      starName = n;
    } else if (m < mask.size() && (mask[m] == kAnyOne || mask[m] == name[n])) {
      ++n;
      ++m;
    } else if (starMask != std::string_view::npos) {
      // The last star takes one more character and the rest of the mask is retried: with "*ab" and
      // "aab", "b" fails at the second "a", the star takes the first, and "ab" then fits.
      m = starMask + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == kAnyRun) ++m;
  return m == mask.size();
}

bool matchesEveryName(const std::vector<char32_t>& mask) {
  if (mask == std::vector<char32_t>{kAnyRun, U'.', kAnyRun}) return true;
  return !mask.empty() &&
         std::all_of(mask.begin(), mask.end(), [](char32_t c) { return c == kAnyRun; });
}

}  // namespace

FileMask::FileMask(std::string_view gbkMask)
    : characters_(FoldedCharacters(gbkMask)), matchesEveryName_(matchesEveryName(characters_)) {}

bool FileMask::Matches(std::string_view gbkName) const {
  if (matchesEveryName_) return true;
  // Without this test an empty mask would match an empty name.
  if (characters_.empty()) return false;
  std::vector<char32_t> name = FoldedCharacters(gbkName);
  if (matches(name, characters_)) return true;
  // "readme" fails "readme.*" as it stands but matches as "readme."; a name that has a dot gets no
  // second try.
  if (gbkName.find('.') != std::string_view::npos) return false;
  name.push_back(U'.');
  return matches(name, characters_);
}

bool MatchesMask(std::string_view gbkName, std::string_view gbkMask) {
  return FileMask(gbkMask).Matches(gbkName);
}

}  // namespace platform
