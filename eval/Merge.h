// The runs of several journals, such as those of the parts of one folder
// scored on several machines, combined as one run over the whole folder.
#pragma once

#include <vector>

#include "eval/Journal.h"
#include "eval/Results.h"

namespace eval {

// In the folder's order. Throws common::Exception when a journal is of
// another run than the first (the part aside), unless the journals hold
// each part K of one N once, when two journals hold the same image, or when
// an image lacks the result of an engine.
std::vector<EngineRun> mergeJournals(const std::vector<Journal>& journals);

}  // namespace eval
