// The BMP Suite: good files decode as Qt's reader decodes them, bad ones are
// refused (or decoded within bounds), and the questionable ones are read or
// refused as the reader's rules decide.
#include "common/Exception.h"
#include "platform/bitmap/TBitmap.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <set>

namespace {

namespace fs = std::filesystem;
using platform::TBitmap;

std::vector<std::string> filesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(fs::path(PLATEBENCH_BMPSUITE) / folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string pathOf(const std::string& folder, const std::string& name) {
  return (fs::path(PLATEBENCH_BMPSUITE) / folder / name).string();
}

std::string testName(const testing::TestParamInfo<std::string>& test) {
  std::string name = test.param.substr(0, test.param.find('.'));
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
}

// Qt scales channels of fewer than eight bits by shifting; the decoder
// rounds. 16-bit files may thus differ by less than one step of 5 bits.
int toleranceFor(const std::string& name) { return name.starts_with("rgb16") ? 7 : 0; }

bool close(QRgb a, QRgb b, int tolerance) {
  return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
         std::abs(qBlue(a) - qBlue(b)) <= tolerance && qAlpha(a) == qAlpha(b);
}

int differingPixels(const QImage& ours, const QImage& reference, int tolerance) {
  if (ours.size() != reference.size()) return ours.width() * ours.height();
  int count = 0;
  for (int y = 0; y < ours.height(); ++y)
    for (int x = 0; x < ours.width(); ++x)
      count += !close(ours.pixel(x, y), reference.pixel(x, y), tolerance);
  return count;
}

class Good : public testing::TestWithParam<std::string> {};

TEST_P(Good, DecodesAsQtDoes) {
  const std::string path = pathOf("g", GetParam());
  TBitmap bitmap;
  bitmap.LoadFromFile(path);
  const QImage ours = bitmap.ToImage();
  const QImage reference = QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_ARGB32);
  ASSERT_FALSE(reference.isNull());
  ASSERT_EQ(ours.size(), reference.size());
  const int tolerance = toleranceFor(GetParam());
  int differences = 0;
  for (int y = 0; y < ours.height(); ++y)
    for (int x = 0; x < ours.width(); ++x)
      if (!close(ours.pixel(x, y), reference.pixel(x, y), tolerance) && ++differences <= 3)
        ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << ours.pixel(x, y)
                      << " against Qt's " << reference.pixel(x, y);
  EXPECT_EQ(differences, 0);
}

INSTANTIATE_TEST_SUITE_P(BmpSuite, Good, testing::ValuesIn(filesIn("g")), testName);

class Bad : public testing::TestWithParam<std::string> {};

TEST_P(Bad, IsRefusedOrDecodedInBounds) {
  TBitmap bitmap;
  try {
    bitmap.LoadFromFile(pathOf("b", GetParam()));
  } catch (const common::Exception& e) {
    const std::string message = e.what();
    EXPECT_TRUE(message == "Bitmap image is not valid" || message.find("too large") != std::string::npos)
        << message;
    return;
  }
  // Accepted: every pixel must be readable (ASan watches).
  EXPECT_FALSE(bitmap.ToImage().isNull());
  std::cout << GetParam() << " accepted\n";
}

INSTANTIATE_TEST_SUITE_P(BmpSuite, Bad, testing::ValuesIn(filesIn("b")), testName);

// Questionable files: the reader's rules refuse these and read every other
// one, at Qt's size where Qt reads it too. Whether the pixels agree with
// Qt's is printed, not judged: there the files leave the choice open.
const std::set<std::string> kRefusedQuestionable = {
    "pal1huffmsb.bmp",  // OS/2 Huffman
    "pal2.bmp",         // 2 bits per pixel
    "pal2color.bmp",
    "rgb24jpeg.bmp",    // JPEG inside
    "rgb24png.bmp",     // PNG inside
    "rgb24rle24.bmp",   // OS/2 RLE24
    "rgba64.bmp",       // 64 bits per pixel
};

class Questionable : public testing::TestWithParam<std::string> {};

TEST_P(Questionable, IsReadOrRefusedByTheReadersRules) {
  const std::string path = pathOf("q", GetParam());
  const QImage reference = QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_ARGB32);
  TBitmap bitmap;
  if (kRefusedQuestionable.contains(GetParam())) {
    try {
      bitmap.LoadFromFile(path);
      ADD_FAILURE() << "read";
    } catch (const common::Exception& e) {
      EXPECT_STREQ(e.what(), "Bitmap image is not valid");
    }
    return;
  }
  bitmap.LoadFromFile(path);
  const QImage ours = bitmap.ToImage();
  ASSERT_FALSE(ours.isNull());
  std::string outcome = "read";
  if (!reference.isNull()) {
    EXPECT_EQ(ours.size(), reference.size());
    outcome += differingPixels(ours, reference, 0) == 0 ? ", same as Qt" : ", differs from Qt";
  } else {
    outcome += " (Qt refuses)";
  }
  RecordProperty("outcome", outcome);
  std::cout << "q/" << GetParam() << ": " << outcome << "\n";
}

INSTANTIATE_TEST_SUITE_P(BmpSuite, Questionable, testing::ValuesIn(filesIn("q")), testName);

}  // namespace
