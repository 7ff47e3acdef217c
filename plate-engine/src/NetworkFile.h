// Opening the model files: an ONNX network for OpenCV's dnn module, with an
// error that names the file and the reason.
#pragma once

#include <opencv2/dnn.hpp>

#include <string>

namespace plate {

// Throws std::runtime_error "FILE: REASON" when the file is missing or is
// no regular file (a FIFO would block the reading).
void requireRegularFile(const std::string& file);

// Throws std::runtime_error "FILE: REASON" when the file is missing or
// OpenCV cannot read it.
cv::dnn::Net loadNetwork(const std::string& onnxFile);

}  // namespace plate
