#include "ProvinceVote.h"

#include <algorithm>
#include <string>
#include <utility>

namespace plate {
namespace {

bool readsTheRestAlike(const std::vector<CharacterGuess>& reading,
                       const std::vector<CharacterGuess>& view, std::size_t province) {
  if (view.size() != reading.size() || !isProvince(view[province].label)) return false;
  for (std::size_t i = 0; i < reading.size(); ++i)
    if (i != province && view[i].label != reading[i].label) return false;
  return true;
}

}  // namespace

std::optional<std::size_t> provincePosition(const std::vector<CharacterGuess>& reading) {
  const auto found = std::find_if(reading.begin(), reading.end(),
                                  [](const CharacterGuess& g) { return isProvince(g.label); });
  if (found == reading.end()) return std::nullopt;
  return static_cast<std::size_t>(found - reading.begin());
}

void voteOnProvince(std::vector<CharacterGuess>& reading,
                    const std::vector<std::vector<CharacterGuess>>& views) {
  const auto province = provincePosition(reading);
  if (!province) return;
  // In the order first read, so that a tie keeps the reading's own.
  std::vector<std::pair<std::string, double>> votes{
      {reading[*province].label, reading[*province].probability}};
  int voters = 1;
  for (const auto& view : views) {
    if (!readsTheRestAlike(reading, view, *province)) continue;
    const CharacterGuess& vote = view[*province];
    const auto same = std::find_if(votes.begin(), votes.end(),
                                   [&](const auto& v) { return v.first == vote.label; });
    if (same == votes.end())
      votes.emplace_back(vote.label, vote.probability);
    else
      same->second += vote.probability;
    ++voters;
  }
  const auto winner = std::max_element(votes.begin(), votes.end(), [](const auto& a, const auto& b) {
    return a.second < b.second;
  });
  reading[*province] = {winner->first, winner->second / voters};
}

}  // namespace plate
