// How the process that runs the engine is set up for it, by the library at
// its first call and by the benchmark alike.
#pragma once

namespace plate {

// OpenCV on the calling thread alone, and spare room at the top of the heap.
void useEngineProcessSettings();

}  // namespace plate
