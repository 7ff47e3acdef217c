// The engine as the library ships it: the networks of a model folder behind
// the stages, and the settings they were chosen with.
#pragma once

#include "plate-engine/src/Engine.h"
#include "plate-engine/src/EngineSettings.h"
#include "plate-engine/src/PlateDetector.h"
#include "plate-engine/src/PlateReader.h"
#include "plate-engine/src/Recognizer.h"

#include <string>

namespace plate {

class DefaultEngine {
 public:
  // Loads detector.onnx, reader.onnx, second-reader.onnx and
  // reader-alphabet.txt from the folder; throws std::runtime_error naming
  // the file and the reason.
  explicit DefaultEngine(const std::string& modelFolder,
                         const EngineSettings& settings = EngineSettings());
  DefaultEngine(const DefaultEngine&) = delete;
  DefaultEngine& operator=(const DefaultEngine&) = delete;

  const Engine& engine() const { return engine_; }

 private:
  NetworkDetector detector_;
  // The same network for the region around a plate: a network of its own,
  // since one that changes its input's shape from call to call reallocates.
  NetworkDetector closeDetector_;
  NetworkReader reader_;
  Recognizer recognizer_;
  Engine engine_;
};

}  // namespace plate
