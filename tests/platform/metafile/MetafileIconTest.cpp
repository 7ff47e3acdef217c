/*
 * Checks loading and stretched drawing of WMF, EMF and icon pictures, and how their loads fail.
 * Good files are painted onto a white canvas and sampled by colour. Bad bytes must raise an
 * exception whose message names the file, and a picture loaded earlier must remain usable
 * afterwards. Two further tests cover the fonts needed for WMF drawing and the memory used when a
 * header states an enormous record.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>

#include "common/Exception.h"
#include "platform/metafile/MetafileToSvg.h"
#include "platform/metafile/TMetafile.h"
#include "platform/picture/TIcon.h"
#include "tests/support/MetafileFixture.h"
#include "tests/support/PeakMemory.h"
#include "tests/support/TempDir.h"

namespace {

// Works for any type with a const Draw taking a painter and a rectangle, so metafiles and icons
// share it.
template <class Picture>
QImage paint(const Picture& picture, QSize size) {
  QImage canvas(size, QImage::Format_RGB32);
  canvas.fill(Qt::white);
  QPainter painter(&canvas);
  picture.Draw(painter, QRect(QPoint(0, 0), size));
  return canvas;
}

struct MetafileCase {
  const char* name;
  std::vector<unsigned char> bytes;
  bool enhanced;
};

class Metafile : public testing::TestWithParam<MetafileCase> {};

// One sample is the centre and the other, (20, 180), lies near the lower left corner, so a picture
// drawn at a small size of its own would miss at least one of them. The SVG text is printed if the
// first sample fails.
TEST_P(Metafile, DrawsItsRectangleStretched) {
  platform::TMetafile metafile;
  metafile.LoadFromMemory(GetParam().bytes, "red");
  EXPECT_EQ(metafile.Enhanced(), GetParam().enhanced);
  EXPECT_FALSE(metafile.Empty());
  QImage canvas = paint(metafile, QSize(200, 200));
  EXPECT_EQ(canvas.pixelColor(100, 100), QColor(Qt::red)) << metafile.Svg();
  EXPECT_EQ(canvas.pixelColor(20, 180), QColor(Qt::red));
}

INSTANTIATE_TEST_SUITE_P(Kinds, Metafile,
                         testing::Values(MetafileCase{"wmf", fixture::MakeRedWmf(), false},
                                         MetafileCase{"emf", fixture::MakeRedEmf(), true}),
                         [](const auto& p) { return p.param.name; });

std::vector<unsigned char> cut(std::vector<unsigned char> bytes, std::size_t size) {
  bytes.resize(size);
  return bytes;
}

// The red EMF with a description of 4 characters at the given offset: its
// header record is 108 bytes, the file 188.
std::vector<unsigned char> describedAt(std::uint32_t offset) {
  std::vector<unsigned char> bytes = fixture::MakeRedEmf();
  for (int i = 0; i < 4; ++i) {
    // Writes both numbers with the lowest byte first: offset 1000 is 0x3E8 and is stored as E8 03
    // 00 00.
    bytes[60 + static_cast<std::size_t>(i)] = static_cast<unsigned char>(4 >> (8 * i));
    bytes[64 + static_cast<std::size_t>(i)] = static_cast<unsigned char>(offset >> (8 * i));
  }
  return bytes;
}

class BadMetafile : public testing::TestWithParam<MetafileCase> {};

// The WMF loaded first must still be there after the failure, seen by Enhanced staying false and
// by the red pixel. Searching backwards from position 0 finds the text only at the very start, so
// the prefix is fixed while the reason after it is left open.
TEST_P(BadMetafile, IsRejectedNamingTheFileAndKeepsThePicture) {
  platform::TMetafile metafile;
  metafile.LoadFromMemory(fixture::MakeRedWmf(), "good.wmf");
  try {
    metafile.LoadFromMemory(GetParam().bytes, "bad.wmf");
    FAIL() << "loaded";
  } catch (const common::Exception& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Metafile \"bad.wmf\" is not valid: ", 0), 0u)
        << e.what();
  }
  EXPECT_FALSE(metafile.Enhanced());
  EXPECT_EQ(paint(metafile, QSize(20, 20)).pixelColor(10, 10), QColor(Qt::red));
}

// Four UTF-16 characters take 8 bytes. At offset 104 they end at 112, inside the 188 byte file but
// past the 108 byte header record; at offset 1000 they lie outside the file altogether.
INSTANTIATE_TEST_SUITE_P(
    Files, BadMetafile,
    testing::Values(MetafileCase{"empty", {}, false},
                    MetafileCase{"text", {'h', 'e', 'l', 'l', 'o'}, false},
                    MetafileCase{"wmfCutInHeader", cut(fixture::MakeRedWmf(), 30), false},
                    MetafileCase{"emfCutInHeader", cut(fixture::MakeRedEmf(), 60), true},
                    MetafileCase{"emfDescriptionPastTheEnd", describedAt(1000), true},
                    MetafileCase{"emfDescriptionPastItsHeader", describedAt(104), true}),
    [](const auto& p) { return p.param.name; });

// Passing an empty folder makes the fonts missing whatever is installed on the machine.
TEST(WmfFonts, MissingFontsAreNamedWithTheirPackage) {
  TempDir emptyFontDir;
  const std::string fontDir = emptyFontDir.path().string();
  try {
    platform::WmfToSvg(fixture::MakeRedWmf(), "red.wmf", fontDir);
    FAIL() << "drawn without fonts";
  } catch (const common::Exception& e) {
    EXPECT_EQ(std::string(e.what()), "Metafile \"red.wmf\" cannot be drawn: libwmf's font " + fontDir +
                                         "/NimbusSans-Regular.t1 is missing (Debian package "
                                         "fonts-urw-base35)");
  }
}

TEST(Metafile, WmfStatingARecordLongerThanTheFileIsRefusedBeforeLibwmfAllocatesIt) {
  // The placeable header's 22 bytes, then mtMaxRecord at 12: 0x40404007 words.
  std::vector<unsigned char> bytes = fixture::MakeRedWmf();
  // These bytes are 0x40404007 with the lowest first. A word has 2 bytes, so the stated record is
  // 2,155,905,038 bytes, about 2 GiB. The position 34 is 22 + 12.
  const unsigned char stated[4] = {0x07, 0x40, 0x40, 0x40};
  std::copy(stated, stated + 4, bytes.begin() + 34);
  platform::TMetafile metafile;
  try {
    metafile.LoadFromMemory(bytes, "huge-record.wmf");
    FAIL() << "loaded";
  } catch (const common::Exception& e) {
    EXPECT_STREQ(e.what(), "Metafile \"huge-record.wmf\" is not valid: "
                           "Its header states a record longer than the file");
  }
  const long mib = PeakMiBOf([&] { metafile.LoadFromMemory(bytes, "huge-record.wmf"); });
  EXPECT_GE(mib, 0);
  // Loads the same bytes again to measure memory. Allocating the stated record would go far beyond
  // this limit, so a low peak shows that the check comes first.
  EXPECT_LT(mib, 32);
}

// The icon is 16 x 16, so the sample at (60, 60) is blue only if the image was stretched over the
// 64 x 64 canvas. The failed load at the end must leave that icon in place.
TEST(Icon, LoadsAndStretchesTheIconImage) {
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(Qt::blue);
  QByteArray ico;
  QBuffer buffer(&ico);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(QImageWriter(&buffer, "ico").write(image));

  TempDir dir;
  std::string path = dir.write("app.ico", std::vector<unsigned char>(ico.begin(), ico.end()));
  platform::TIcon icon;
  icon.LoadFromFile(path);
  EXPECT_EQ(icon.Width(), 16);
  EXPECT_EQ(paint(icon, QSize(64, 64)).pixelColor(60, 60), QColor(Qt::blue));

  try {
    icon.LoadFromMemory(reinterpret_cast<const unsigned char*>("nonsense"), 8, "bad.ico");
    FAIL() << "loaded";
  } catch (const common::Exception& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Icon \"bad.ico\" is not valid: ", 0), 0u) << e.what();
  }
  EXPECT_EQ(icon.Width(), 16);
}

}  // namespace
