#include "ProcessSettings.h"

#include <opencv2/core/utility.hpp>

#include <malloc.h>

namespace plate {

void useEngineProcessSettings() {
  cv::setNumThreads(1);
  // A call allocates and frees tens of megabytes of pictures and masks.
  // Without spare room at the top of the heap, glibc's bookkeeping made
  // every call a few milliseconds slower once a second sequence network
  // was loaded (it is not the network's own time); 64 MB of it keeps both
  // as fast as one.
  mallopt(M_TOP_PAD, 64 << 20);
}

}  // namespace plate
