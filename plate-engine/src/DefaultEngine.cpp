#include "plate-engine/src/DefaultEngine.h"

#include <dlfcn.h>

namespace plate {

DefaultEngine::DefaultEngine(const std::string& modelFolder, const EngineSettings& settings)
    : detector_(modelFolder + "/detector.onnx", settings.detectionThreshold),
      reader_(modelFolder + "/reader.onnx", modelFolder + "/reader-alphabet.txt"),
      recognizer_(detector_, reader_, settings),
      engine_(recognizer_) {}

std::string modelFolderBesideLibrary() {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&modelFolderBesideLibrary), &info) == 0 || !info.dli_fname)
    return "plate-models";
  const std::string file = info.dli_fname;
  const auto slash = file.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : file.substr(0, slash);
  return folder + "/plate-models";
}

}  // namespace plate
