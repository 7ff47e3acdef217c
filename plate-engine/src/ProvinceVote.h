// A province read unsurely is read again in other views of the same plate,
// and the views that read every other character alike vote on it: the
// small provinces of green and armed police plates are read surely in one
// view and not in another.
#pragma once

#include "PlateAlphabet.h"

#include <optional>
#include <vector>

namespace plate {

// Where the province stands in a reading (after WJ on an armed police
// plate); none on an embassy plate.
std::optional<std::size_t> provincePosition(const std::vector<CharacterGuess>& reading);

// The province of `reading` becomes the one whose probabilities, summed over
// `reading` and those `views` that read every other character as it does,
// are highest, with their mean over those readings as its probability.
void voteOnProvince(std::vector<CharacterGuess>& reading,
                    const std::vector<std::vector<CharacterGuess>>& views);

}  // namespace plate
