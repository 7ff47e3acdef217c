// Where the default engine finds its model files.
#pragma once

#include <string>

namespace plate {

// The folder named by PLATEBENCH_MODELS when it is set; else plate-models/
// beside the loaded library (or program) that holds this code, as in a build
// tree; else the installed models, at PLATEBENCH_MODELS_FROM_ENGINE from the
// library's folder. Without any of them, the folder beside the library, so
// that the error names it.
std::string modelFolder();

}  // namespace plate
