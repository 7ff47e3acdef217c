// What to tell about an engine that scored nothing: one that failed every
// image the same way, or answered none of the images that show a plate.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "eval/Evaluation.h"
#include "eval/Results.h"

namespace eval {

// The warning (GBK) naming the engine, its failure and a hint; none when
// the engine answered, or when there are fewer than two images.
std::optional<std::string> uniformFailure(const EngineRun& run,
                                          const std::vector<LabelledImage>& images);

}  // namespace eval
