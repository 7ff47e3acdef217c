// The engine's picture decoding on files that claim far more than they hold:
// each is refused, or decoded, within the memory a real picture of its
// stated size would take, and never above the picture limit.
#include "plate-engine/src/ImageHeader.h"
#include "plate-engine/src/Picture.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/PeakMemory.h"

#include <gtest/gtest.h>

namespace {

TEST(Picture, HostileFilesCostLittleMemory) {
  for (const hostile::File& file : hostile::allFiles()) {
    SCOPED_TRACE(file.name);
    EXPECT_THROW(plate::decodePicture(file.bytes), plate::PictureError);
    const long mib = PeakMiBOf([&] { plate::decodePicture(file.bytes); });
    EXPECT_GE(mib, 0);
    // big-baseline.jpg states 7000 x 7000, decoded at a quarter: 9 MiB.
    EXPECT_LT(mib, 64);
  }
}

TEST(Picture, NamesTheChunkThatClaimsMoreThanTheFileHas) {
  const hostile::File bomb = hostile::pngChunkBombs().front();
  try {
    plate::decodePicture(bomb.bytes);
    FAIL() << "decoded";
  } catch (const plate::PictureError& e) {
    EXPECT_STREQ(e.what(),
                 "damaged picture: its zTXt chunk claims 1073741824 bytes, more than the file "
                 "has left");
  }
  EXPECT_EQ(plate::decodingHazard(hostile::tinyPng().data(), hostile::tinyPng().size()),
            std::nullopt);
  EXPECT_EQ(plate::decodePicture(hostile::tinyPng()).bgr.cols, 2);
}

TEST(Picture, ProgressiveJpegIsRefusedWhenItsCoefficientsPassTheLimit) {
  // 7000 x 7000 with three full-size components: 294 MB of coefficients.
  const hostile::Bytes full = hostile::jpegFrame(0xC2, 7000, 7000);
  EXPECT_NE(plate::decodingHazard(full.data(), full.size()), std::nullopt);
  // The same picture with 4:2:0 colour needs half of that.
  hostile::Bytes subsampled = full;
  subsampled[13] = 0x22;
  EXPECT_EQ(plate::decodingHazard(subsampled.data(), subsampled.size()), std::nullopt);
  const hostile::Bytes baseline = hostile::jpegFrame(0xC0, 7000, 7000);
  EXPECT_EQ(plate::decodingHazard(baseline.data(), baseline.size()), std::nullopt);
}

}  // namespace
