// The sequence reader's networks: reader.onnx, then reader-2.onnx and on
// until a number is missing, each reading every crop.
#include "PlateCrop.h"
#include "RenderedSamples.h"
#include "SequenceReader.h"

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct NetworkFolder {
  const char* name;
  std::vector<std::string> networks;  // file names, each a copy of the shipped reader
  std::size_t expectedNetworks;
};

class SequenceReaderNetworks : public ::testing::TestWithParam<NetworkFolder> {};

TEST_P(SequenceReaderNetworks, ReadsEveryCropWithEachNetworkFound) {
  // A folder of its own: ctest runs the cases at once.
  const fs::path folder =
      fs::path(::testing::TempDir()) / (std::string("sequence-reader-") + GetParam().name);
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path models = PLATE_MODELS;
  fs::copy_file(models / "reader-alphabet.txt", folder / "reader-alphabet.txt");
  for (const std::string& name : GetParam().networks)
    fs::copy_file(models / "reader.onnx", folder / name);

  const plate::SequenceReader reader(folder.string());
  const std::size_t networks = GetParam().expectedNetworks;
  EXPECT_EQ(reader.loaded(), networks > 0);
  const cv::Mat picture = cv::imread(plate_test::kData + "/plate-2.jpg");
  ASSERT_FALSE(picture.empty());
  // The plate of plate-2.jpg, at 332, 225 to 524, 293.
  const cv::Mat crop = plate::plateCrop(picture, {cv::Point2f(332, 225), cv::Point2f(524, 225),
                                                  cv::Point2f(524, 293), cv::Point2f(332, 293)});
  ASSERT_EQ(reader.networks(), networks);
  for (std::size_t network = 0; network < networks; ++network) {
    const auto readings = reader.read(network, {crop, crop});
    ASSERT_EQ(readings.size(), 2u);
    for (const auto& characters : readings) {
      std::string text;
      for (const auto& character : characters) text += character.label;
      EXPECT_EQ(text, "京A8K7N9");
    }
  }
  EXPECT_TRUE(reader.read(networks, {crop}).empty());
  fs::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, SequenceReaderNetworks,
    ::testing::Values(NetworkFolder{"One", {"reader.onnx"}, 1},
                      NetworkFolder{"Two", {"reader.onnx", "reader-2.onnx"}, 2},
                      NetworkFolder{"NumberMissing", {"reader.onnx", "reader-3.onnx"}, 1},
                      NetworkFolder{"FirstMissing", {"reader-2.onnx"}, 0}),
    [](const auto& folder) { return std::string(folder.param.name); });

}  // namespace
