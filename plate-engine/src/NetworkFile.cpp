#include "plate-engine/src/NetworkFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace plate {

void requireRegularFile(const std::string& file) {
  struct stat status {};
  if (::stat(file.c_str(), &status) != 0)
    throw std::runtime_error(file + ": " + std::strerror(errno));
  if (!S_ISREG(status.st_mode)) throw std::runtime_error(file + ": not a regular file");
}

cv::dnn::Net loadNetwork(const std::string& onnxFile) {
  requireRegularFile(onnxFile);
  cv::dnn::Net net;
  try {
    net = cv::dnn::readNetFromONNX(onnxFile);
  } catch (const cv::Exception& e) {
    throw std::runtime_error(onnxFile + ": not a network OpenCV can read (" + e.msg + ")");
  }
  if (net.empty()) throw std::runtime_error(onnxFile + ": holds no network");
  net.setPreferableBackend(cv::dnn::DNN_BACKEND_OPENCV);
  net.setPreferableTarget(cv::dnn::DNN_TARGET_CPU);
  return net;
}

}  // namespace plate
