// The engine's picture decoding. Files that claim far more than they hold
// are refused, or decoded, within the memory a real picture of their stated
// size would take, and never above the picture limit.
#include "common/JpegScans.h"
#include "plate-engine/src/ImageHeader.h"
#include "plate-engine/src/Picture.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/JpegFixture.h"
#include "tests/support/PeakMemory.h"

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>

#include <string>
#include <vector>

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

// A JPEG's scans are counted from its markers, past stuffed bytes in the
// entropy-coded data; a file of more scans than any real one is refused
// before decoding (libjpeg would make a pass over the picture for each).
TEST(Picture, JpegOfMoreScansThanAnyRealOneIsRefusedBeforeDecoding) {
  const fixture::Bytes progressive = fixture::MakeJpeg(96, 64, false, true);
  struct Case {
    std::string name;
    fixture::Bytes bytes;
    std::size_t scans;
  };
  const std::vector<Case> cases = {
      {"baseline, stuffed bytes in its data", fixture::MakePhotoLikeJpeg(640, 480), 1},
      {"progressive", progressive, 10},
      {"progressive grey", fixture::MakeJpeg(96, 64, true, true), 6},
      {"at the limit", fixture::WithEmptyScans(progressive, 246), 256},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(common::countJpegScans(c.bytes.data(), c.bytes.size(), 1000), c.scans);
    EXPECT_EQ(plate::decodePicture(c.bytes).bgr.cols, c.name.starts_with("baseline") ? 640 : 96);
  }
  const fixture::Bytes tooMany = fixture::WithEmptyScans(progressive, 247);
  EXPECT_EQ(common::countJpegScans(tooMany.data(), tooMany.size(), 100), 100u);
  try {
    plate::decodePicture(tooMany);
    FAIL() << "decoded";
  } catch (const plate::PictureError& e) {
    EXPECT_STREQ(e.what(), "damaged picture: it has more than 256 scans");
  }
}

// An earlier picture's memory is decoded into when the sizes match, and the
// pixels are the new picture's own either way.
TEST(Picture, DecodesIntoAnEarlierPicturesMemoryOnlyWhenTheSizeMatches) {
  const auto jpeg = [](int rows, int cols, int value) {
    std::vector<unsigned char> bytes;
    cv::imencode(".jpg", cv::Mat(rows, cols, CV_8UC3, cv::Scalar::all(value)), bytes);
    return bytes;
  };
  const cv::Mat first = plate::decodePicture(jpeg(24, 32, 10)).bgr;
  const cv::Mat same = plate::decodePicture(jpeg(24, 32, 200), first).bgr;
  EXPECT_EQ(same.data, first.data);
  EXPECT_EQ(cv::countNonZero(same.reshape(1) != 200), 0);
  const cv::Mat other = plate::decodePicture(jpeg(40, 16, 77), first).bgr;
  EXPECT_EQ(other.size(), cv::Size(16, 40));
  EXPECT_EQ(cv::countNonZero(other.reshape(1) != 77), 0);
}

// A PNG or BMP whose header OpenCV refuses, after a picture of the size it
// states: OpenCV's decoder then hands back the memory it was given as it
// was, so the earlier picture's pixels must not be taken for this file's.
TEST(Picture, AFileOpenCvCannotReadIsRefusedAfterAPictureOfItsSize) {
  const cv::Mat pixels(24, 32, CV_8UC3, cv::Scalar(40, 90, 160));
  std::vector<unsigned char> png, bmp;
  cv::imencode(".png", pixels, png);
  cv::imencode(".bmp", pixels, bmp);
  // The signature and IHDR, then IEND: no image data.
  std::vector<unsigned char> pngWithoutData(png.begin(), png.begin() + 33);
  pngWithoutData.insert(pngWithoutData.end(), png.end() - 12, png.end());
  std::vector<unsigned char> bmpOfSevenBits = bmp;
  bmpOfSevenBits[28] = 7;  // bits per pixel
  for (const auto& bytes : {pngWithoutData, bmpOfSevenBits}) {
    const cv::Mat earlier = plate::decodePicture(png).bgr;
    EXPECT_THROW(plate::decodePicture(bytes, earlier), plate::PictureError);
  }
}

// JPEGs of every colour layout decode to the pixels OpenCV's own decoder
// gives, large ones at the same reduced size; a file cut short decodes as
// far as it goes, and one that fails partway is refused.
TEST(Picture, JpegsDecodeToTheSamePixelsAsOpenCvs) {
  struct Case {
    std::string name;
    fixture::Bytes bytes;
    int openCvFlags;
  };
  const std::vector<Case> cases = {
      {"colour", fixture::MakePhotoLikeJpeg(640, 480), cv::IMREAD_COLOR},
      {"grey", fixture::MakeJpeg(96, 64, true), cv::IMREAD_COLOR},
      {"progressive", fixture::MakeJpeg(96, 64, false, true), cv::IMREAD_COLOR},
      {"CMYK", fixture::MakeCmykJpeg(96, 64), cv::IMREAD_COLOR},
      {"4.7 megapixels, at half size", fixture::MakePhotoLikeJpeg(2600, 1800),
       cv::IMREAD_REDUCED_COLOR_2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const plate::Picture picture = plate::decodePicture(c.bytes);
    const cv::Mat theirs = cv::imdecode(c.bytes, c.openCvFlags | cv::IMREAD_IGNORE_ORIENTATION);
    ASSERT_EQ(picture.bgr.size(), theirs.size());
    ASSERT_EQ(picture.bgr.type(), CV_8UC3);
    EXPECT_EQ(cv::norm(picture.bgr, theirs, cv::NORM_INF), 0);
  }
  // Cut halfway through: the rows up to the cut are OpenCV's, the rest grey.
  const fixture::Bytes cut = fixture::CutJpegEntropy(fixture::MakePhotoLikeJpeg(640, 480));
  const cv::Mat ours = plate::decodePicture(cut).bgr;
  const cv::Mat theirs = cv::imdecode(cut, cv::IMREAD_COLOR);
  const cv::Rect top(0, 0, 640, 160), bottom(0, 400, 640, 80);
  EXPECT_EQ(cv::norm(ours(top), theirs(top), cv::NORM_INF), 0);
  EXPECT_EQ(cv::countNonZero(ours(bottom).reshape(1) != 128), 0);
  EXPECT_THROW(plate::decodePicture(fixture::DamageJpegEntropy(fixture::MakeJpeg(96, 64))),
               plate::PictureError);
}

}  // namespace
