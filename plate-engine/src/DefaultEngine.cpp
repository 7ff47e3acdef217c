#include "plate-engine/src/DefaultEngine.h"

namespace plate {

DefaultEngine::DefaultEngine(const std::string& modelFolder, const EngineSettings& settings)
    : detector_(modelFolder + "/detector.onnx", settings.detectionThreshold),
      closeDetector_(modelFolder + "/detector.onnx", settings.detectionThreshold,
                     settings.lookAgainSide),
      reader_(modelFolder + "/reader.onnx", modelFolder + "/second-reader.onnx",
              modelFolder + "/reader-alphabet.txt", settings.secondOpinionBelow),
      recognizer_(detector_, closeDetector_, reader_, settings),
      engine_(recognizer_) {}

}  // namespace plate
