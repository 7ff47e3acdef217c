// The PngSuite: every good file decodes to the pixels of Qt's PNG reader
// (which, like this one, applies no gamma); every corrupt one (x*.png) is
// rejected with a message.
#include "platform/png/TPNGObject.h"

#include <gtest/gtest.h>

#include <QImageReader>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "common/Exception.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> suiteFiles(bool corrupt) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(fs::path(PNGSUITE_DIR))) {
    std::string name = entry.path().filename().string();
    if (entry.path().extension() == ".png" && (name[0] == 'x') == corrupt)
      names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string path(const std::string& name) { return (fs::path(PNGSUITE_DIR) / name).string(); }

std::string testName(const testing::TestParamInfo<std::string>& info) {
  return info.param.substr(0, info.param.size() - 4);
}

// Qt mishandles the tRNS colour of 16-bit RGB files: their reference is the
// file without that chunk, with white (the files' key) transparent.
bool hasWhiteKey16(const std::string& name) {
  return name == "tbbn2c16.png" || name == "tbgn2c16.png";
}

QImage referenceWithoutTrns(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::size_t chunk = bytes.find("tRNS") - 4;
  std::size_t length = static_cast<unsigned char>(bytes[chunk + 3]);  // the key is short
  bytes.erase(chunk, 12 + length);
  QImage image = QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()),
                                  static_cast<int>(bytes.size()), "png")
                     .convertToFormat(QImage::Format_RGBA8888);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) == 0xFFFFFFFFu) image.setPixel(x, y, 0x00FFFFFFu);
  return image;
}

class GoodFile : public testing::TestWithParam<std::string> {};

TEST_P(GoodFile, DecodesToTheReferencePixels) {
  platform::TPNGObject png;
  png.LoadFromFile(path(GetParam()));
  QImage ours = png.Image().convertToFormat(QImage::Format_RGBA8888);
  QImage reference = hasWhiteKey16(GetParam())
                         ? referenceWithoutTrns(path(GetParam()))
                         : QImageReader(QString::fromStdString(path(GetParam())), "png")
                               .read()
                               .convertToFormat(QImage::Format_RGBA8888);
  ASSERT_FALSE(reference.isNull());
  ASSERT_EQ(ours.size(), reference.size());
  // The two readers round 16-bit samples to 8 bits each their own way.
  const int tolerance = GetParam().find("16") != std::string::npos ? 1 : 0;
  for (int y = 0; y < ours.height(); ++y) {
    const uchar* a = ours.constScanLine(y);
    const uchar* b = reference.constScanLine(y);
    for (int i = 0; i < ours.width() * 4; ++i) {
      // The colour of a fully transparent pixel does not show.
      if (a[i - i % 4 + 3] == 0 && b[i - i % 4 + 3] == 0) continue;
      ASSERT_LE(std::abs(a[i] - b[i]), tolerance)
          << "pixel " << i / 4 << "," << y << " channel " << i % 4 << ": " << int{a[i]}
          << " against " << int{b[i]};
    }
  }
}

INSTANTIATE_TEST_SUITE_P(PngSuite, GoodFile, testing::ValuesIn(suiteFiles(false)), testName);

class CorruptFile : public testing::TestWithParam<std::string> {};

TEST_P(CorruptFile, IsRejectedWithAMessage) {
  platform::TPNGObject png;
  try {
    png.LoadFromFile(path(GetParam()));
    FAIL() << "loaded";
  } catch (const common::Exception& e) {
    std::string message = e.what();
    EXPECT_NE(message.find(GetParam()), std::string::npos) << message;
    EXPECT_GT(message.size(), message.find("is not valid: ") + 14) << message;
  }
  EXPECT_TRUE(png.Empty());
}

INSTANTIATE_TEST_SUITE_P(PngSuite, CorruptFile, testing::ValuesIn(suiteFiles(true)), testName);

TEST(PngSuite, HoldsTheWholeSuite) {
  EXPECT_EQ(suiteFiles(false).size(), 161u);
  EXPECT_EQ(suiteFiles(true).size(), 14u);
}

}  // namespace
