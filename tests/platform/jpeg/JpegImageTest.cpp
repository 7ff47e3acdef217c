/*
 * Loads generated JPEG files, draws them into a QImage and compares sampled pixels with the
 * pattern the fixture painted. Errors surface at two stages. Loading throws common::Exception for
 * a bad header, an excessive size or too many scans, and leaves the earlier picture in place.
 * Damage in the compressed data shows only when Draw decodes it, and is fetched afterwards with
 * TakeDrawError.
 */
#include "platform/jpeg/TJPEGImage.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>

#include "common/Exception.h"
#include "tests/support/JpegFixture.h"
#include "tests/support/TempDir.h"

namespace {

using fixture::Bytes;

// The codes come from jerror.h, so the expected numbers follow the libjpeg headers the test is
// built with.
std::string errorOf(int code) { return "JPEG error #" + std::to_string(code); }

// Paints the picture into a canvas of its own size.
QImage paint(platform::TJPEGImage& jpeg, int width, int height) {
  QImage canvas(width, height, QImage::Format_RGB32);
  // White marks the pixels that Draw leaves untouched.
  canvas.fill(Qt::white);
  QPainter painter(&canvas);
  jpeg.Draw(painter, QRect(0, 0, width, height));
  return canvas;
}

// Samples every sixteenth pixel from 8 on, so a width of 96 gives x = 8, 24, 40, 56, 72 and 88,
// and rows = 32 gives y = 8 and 24. JPEG is lossy, hence the margin of 6 per channel. A failed
// ASSERT leaves only this helper; the calling test carries on.
void expectPattern(const QImage& image, int rows, bool grey) {
  for (int y = 8; y < rows; y += 16)
    for (int x = 8; x < image.width(); x += 16) {
      QColor want = fixture::JpegPatternColor(x, y);
      QColor got = image.pixelColor(x, y);
      if (grey) {
        // The grey file is expected to carry the pattern's green channel as its grey level.
        want = QColor(want.green(), want.green(), want.green());
      }
      ASSERT_NEAR(got.red(), want.red(), 6) << x << "," << y;
      ASSERT_NEAR(got.green(), want.green(), 6) << x << "," << y;
      ASSERT_NEAR(got.blue(), want.blue(), 6) << x << "," << y;
    }
}

// One kind of file with what the decoder should make of it; format is that of Image() after
// drawing, so CMYK is expected to arrive as RGB888.
struct Kind {
  const char* name;
  fixture::Bytes bytes;  // the pattern, 96 x 64
  bool grey;
  QImage::Format format;
};

class DecodesAtFirstDraw : public testing::TestWithParam<Kind> {};

TEST_P(DecodesAtFirstDraw, ShowsTheFileAtFullSize) {
  TempDir dir;
  // The disk name is UTF-8; the picture is loaded by its GBK path.
  dir.write("粤.jpg", GetParam().bytes);
  platform::TJPEGImage jpeg;
  jpeg.LoadFromFile((dir.path() / "\xD4\xC1.jpg").string());
  // Size and greyness are checked before the first Draw, so they must be known from the load
  // alone.
  EXPECT_EQ(jpeg.Width(), 96);
  EXPECT_EQ(jpeg.Height(), 64);
  EXPECT_EQ(jpeg.Grayscale(), GetParam().grey);

  expectPattern(paint(jpeg, 96, 64), 64, GetParam().grey);
  EXPECT_EQ(jpeg.Image().format(), GetParam().format);
  if (GetParam().grey) {
    // One table entry for each value an 8-bit index can take.
    EXPECT_EQ(jpeg.Image().colorTable().size(), 256);
  }
  EXPECT_EQ(jpeg.TakeDrawError(), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DecodesAtFirstDraw,
                         testing::Values(Kind{"colour", fixture::MakeJpeg(96, 64), false,
                                              QImage::Format_RGB888},
                                         Kind{"grey", fixture::MakeJpeg(96, 64, true), true,
                                              QImage::Format_Indexed8},
                                         Kind{"progressive", fixture::MakeJpeg(96, 64, false, true),
                                              false, QImage::Format_RGB888},
                                         Kind{"cmyk", fixture::MakeCmykJpeg(96, 64), false,
                                              QImage::Format_RGB888}),
                         [](const auto& p) { return p.param.name; });

TEST(JpegImage, StretchesOverTheRectangleOnly) {
  platform::TJPEGImage jpeg;
  Bytes bytes = fixture::MakeJpeg(64, 32);
  jpeg.LoadFromMemory(bytes.data(), bytes.size());
  QImage canvas(100, 100, QImage::Format_RGB32);
  canvas.fill(Qt::white);
  {
    QPainter painter(&canvas);
    // The target covers x 10 to 41 and y 10 to 73, so (9,9) and (42,74) lie just outside its
    // corners. Inside, (40,72) maps back to source x = (40 - 10) * 2 = 60 and y = (72 - 10) / 2 =
    // 31, in the last block.
    jpeg.Draw(painter, QRect(10, 10, 32, 64));  // half as wide, twice as tall
  }
  EXPECT_EQ(canvas.pixelColor(9, 9), QColor(Qt::white));
  EXPECT_EQ(canvas.pixelColor(42, 74), QColor(Qt::white));
  QColor topLeft = fixture::JpegPatternColor(0, 0);
  EXPECT_NEAR(canvas.pixelColor(11, 11).red(), topLeft.red(), 8);
  QColor bottomRight = fixture::JpegPatternColor(63, 31);  // the last block
  EXPECT_NEAR(canvas.pixelColor(40, 72).red(), bottomRight.red(), 8);
  EXPECT_NEAR(canvas.pixelColor(40, 72).green(), bottomRight.green(), 8);
}

// A file that must fail at load; name also becomes the file name, and msgCode and reason are the
// two parts of the message that vary with the fault.
struct BadHeader {
  const char* name;
  Bytes bytes;
  int msgCode;
  const char* reason;  // libjpeg's text
};

class RejectsHeader : public testing::TestWithParam<BadHeader> {};

TEST_P(RejectsHeader, FailsTheLoadNamingTheFileAndKeepsThePicture) {
  TempDir dir;
  const std::string path = dir.write(std::string(GetParam().name) + ".jpg", GetParam().bytes);
  platform::TJPEGImage jpeg;
  Bytes good = fixture::MakeJpeg(48, 16);
  // A sound picture goes in first, so that the checks after the failed load can tell whether it
  // survived.
  jpeg.LoadFromMemory(good.data(), good.size());
  try {
    jpeg.LoadFromFile(path);
    FAIL() << "loaded";
  } catch (const common::Exception& e) {
    EXPECT_EQ(e.what(), "JPEG image \"" + path + "\" is not valid: " + GetParam().reason + " (" +
                            errorOf(GetParam().msgCode) + ")");
  }
  EXPECT_EQ(jpeg.Width(), 48);
  expectPattern(paint(jpeg, 48, 16), 16, false);
}

// The cut file is expected to give the same error as soiOnly: the data ends before a frame header
// is reached.
Bytes headerCut() {
  Bytes jpeg = fixture::MakeJpeg(16, 16);
  jpeg.resize(40);  // inside the quantisation tables
  return jpeg;
}

INSTANTIATE_TEST_SUITE_P(
    Files, RejectsHeader,
    testing::Values(
        BadHeader{"empty", {}, JERR_INPUT_EMPTY, "Empty input file"},
        BadHeader{"png", {0x89, 'P', 'N', 'G', 13, 10, 26, 10}, JERR_NO_SOI,
                  "Not a JPEG file: starts with 0x89 0x50"},
        BadHeader{"soiOnly", {0xFF, 0xD8}, JERR_NO_IMAGE, "JPEG datastream contains no image"},
        BadHeader{"zeroWidth", fixture::WithFrameSize(fixture::MakeJpeg(16, 16), 0, 16),
                  JERR_EMPTY_IMAGE, "Empty JPEG image (DNL not supported)"},
        BadHeader{"cutInTables", headerCut(), JERR_NO_IMAGE, "JPEG datastream contains no image"}),
    [](const auto& p) { return p.param.name; });

// Only the frame size in the header is altered, so the file stays small while claiming 65000 *
// 65000 = 4,225,000,000 pixels. Even at one byte each that is far above 256 MiB (268,435,456
// bytes), and the refusal must come before anything is drawn.
TEST(JpegImage, RefusesAPictureOver256MiBAtLoad) {
  TempDir dir;
  std::string path =
      dir.write("huge.jpg", fixture::WithFrameSize(fixture::MakeJpeg(16, 16), 65000, 65000));
  platform::TJPEGImage jpeg;
  try {
    jpeg.LoadFromFile(path);
    FAIL() << "loaded";
  } catch (const common::Exception& e) {
    EXPECT_NE(std::string(e.what()).find("huge.jpg"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("65000 x 65000"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(jpeg.Empty());
}

// Tests both sides of the limit: the progressive file has 10 scans of its own, so 246 more make
// exactly 256, which loads and draws, and 247 make 257, which is refused. The third argument of
// LoadFromMemory is the name the message quotes.
TEST(JpegImage, RefusesAFileOfMoreScansThanAnyRealOneAtLoad) {
  const Bytes progressive = fixture::MakeJpeg(96, 64, false, true);
  platform::TJPEGImage jpeg;
  const Bytes atLimit = fixture::WithEmptyScans(progressive, 246);  // 10 + 246 scans
  jpeg.LoadFromMemory(atLimit.data(), atLimit.size(), "many.jpg");
  expectPattern(paint(jpeg, 96, 64), 64, false);
  const Bytes tooMany = fixture::WithEmptyScans(progressive, 247);
  try {
    jpeg.LoadFromMemory(tooMany.data(), tooMany.size(), "too-many.jpg");
    FAIL() << "loaded";
  } catch (const common::Exception& e) {
    EXPECT_STREQ(e.what(),
                 "JPEG image \"too-many.jpg\" has more than 256 scans, each a pass over the "
                 "whole picture");
  }
  EXPECT_EQ(jpeg.Width(), 96);  // the picture loaded before stays
}

TEST(JpegImage, MissingFileNamesTheFileAndTheReason) {
  platform::TJPEGImage jpeg;
  try {
    jpeg.LoadFromFile("/nonexistent/plate.jpg");
    FAIL() << "loaded";
  } catch (const common::Exception& e) {
    EXPECT_STREQ(e.what(),
                 "Cannot open file \"/nonexistent/plate.jpg\". No such file or directory");
  }
}

// The load succeeds because the damage lies behind the header. The first Draw meets it, keeps the
// rows already decoded and stores the error, and TakeDrawError hands that over once and clears it.
TEST(JpegImage, DamageIsReportedOnceAfterTheDrawAndWhatWasDecodedStays) {
  platform::TJPEGImage jpeg;
  Bytes damaged = fixture::DamageJpegEntropy(fixture::MakeJpeg(64, 128));
  jpeg.LoadFromMemory(damaged.data(), damaged.size());  // the header is sound

  QImage first = paint(jpeg, 64, 128);
  expectPattern(first, 32, false);  // the top rows came before the damage
  EXPECT_EQ(jpeg.TakeDrawError(), errorOf(JERR_SOF_DUPLICATE));
  EXPECT_EQ(jpeg.TakeDrawError(), std::nullopt);

  // The whole canvas must match the first one, and no new error may appear, which shows that a
  // later Draw reuses the partial picture.
  EXPECT_EQ(paint(jpeg, 64, 128), first);  // no second attempt
  EXPECT_EQ(jpeg.TakeDrawError(), std::nullopt);
}

// Counterpart of the damage test: libjpeg treats data that ends early as a warning and goes on, so
// TakeDrawError has to stay empty. Only the top 32 rows are compared, since the picture below them
// depends on data that was cut off.
TEST(JpegImage, WarningsAreNotReported) {
  platform::TJPEGImage jpeg;
  // A premature end of the data is a warning.
  Bytes cut = fixture::CutJpegEntropy(fixture::MakeJpeg(64, 128));
  jpeg.LoadFromMemory(cut.data(), cut.size());
  expectPattern(paint(jpeg, 64, 128), 32, false);
  EXPECT_EQ(jpeg.TakeDrawError(), std::nullopt);
}

// Draw on an object that never loaded a picture must return without touching the canvas, so the
// white fill remains.
TEST(JpegImage, EmptyPictureDrawsNothing) {
  platform::TJPEGImage jpeg;
  EXPECT_TRUE(jpeg.Empty());
  QImage canvas = paint(jpeg, 8, 8);
  EXPECT_EQ(canvas.pixelColor(4, 4), QColor(Qt::white));
}

}  // namespace
