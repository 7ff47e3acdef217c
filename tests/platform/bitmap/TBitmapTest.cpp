// TBitmap beyond decoding: files, rows, formats, drawing.
#include "common/Exception.h"
#include "common/gbk/Gbk.h"
#include "platform/bitmap/TBitmap.h"
#include "tests/support/BmpFixture.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/PeakMemory.h"
#include "tests/support/TempDir.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace {

using fixture::Bmp;
using fixture::Bytes;
using platform::TBitmap;
using platform::TPixelFormat;

TBitmap decoded(const Bytes& file) {
  TBitmap bitmap;
  bitmap.LoadFromMemory(file.data(), file.size());
  return bitmap;
}

// Runs the action and returns the text of the common::Exception it throws. Other exception types
// pass through and fail the test.
std::string messageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const common::Exception& e) {
    return e.what();
  }
  return "(no error)";
}

// Files in a fresh folder of the test's own.
class LoadFromFile : public testing::Test {
 protected:
  // The name is UTF-8 on disk, but the returned path is GBK, the encoding in which LoadFromFile is
  // handed its paths here.
  std::string write(const std::string& utf8Name, const Bytes& bytes) {
    return gbk::fromUtf8(temp_.write(utf8Name, bytes).string());
  }
  TempDir temp_;
  // Refers into temp_, so it must stay declared after it: members are initialised in order of
  // declaration.
  const std::filesystem::path& dir_ = temp_.path();
};

TEST_F(LoadFromFile, OpensGbkPathOfUtf8Name) {
  TBitmap bitmap;
  bitmap.LoadFromFile(write("粤B车牌.bmp", fixture::bgr24(4, 3)));
  EXPECT_EQ(bitmap.Width(), 4);
  EXPECT_EQ(bitmap.Height(), 3);
}

TEST_F(LoadFromFile, UnreadableFileNamesFileAndReason) {
  const std::string missing = gbk::fromUtf8((dir_ / "无.bmp").string());
  EXPECT_EQ(messageOf([&] { TBitmap().LoadFromFile(missing); }),
            "Cannot open file \"" + missing + "\". No such file or directory");
  const std::string folder = gbk::fromUtf8(dir_.string());
  EXPECT_EQ(messageOf([&] { TBitmap().LoadFromFile(folder); }),
            "Cannot open file \"" + folder + "\". Is a directory");
  // Opening a pipe for reading normally waits until a writer appears, and there is none here. The
  // loader has to tell the file's kind without waiting, or this test would hang.
  const auto fifo = dir_ / "pipe.bmp";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(messageOf([&] { TBitmap().LoadFromFile(fifo.string()); }),
            "Cannot open file \"" + fifo.string() + "\". Not a regular file");
}

TEST_F(LoadFromFile, NonBitmapFailsAndKeepsPicture) {
  TBitmap bitmap;
  bitmap.LoadFromFile(write("good.bmp", fixture::bgr24(4, 3)));
  const std::string text = write("plate.bmp", Bytes{'G', 'I', 'F', '8', '9', 'a'});
  EXPECT_EQ(messageOf([&] { bitmap.LoadFromFile(text); }), "Bitmap image is not valid");
  // The failed load must leave the earlier picture in place, so the width is still that of
  // good.bmp.
  EXPECT_EQ(bitmap.Width(), 4);
}

TEST(ScanLine, GivesRowsInsideAndFailsOutside) {
  TBitmap bitmap = decoded(fixture::bgr24(3, 2));
  EXPECT_NO_THROW(bitmap.ScanLine(0));
  // Three pixels take 9 bytes, padded to 12. The difference is positive, so row 1 follows row 0 in
  // memory even though the file stores its rows bottom up.
  EXPECT_EQ(bitmap.ScanLine(1) - bitmap.ScanLine(0), 12) << "rows padded to four bytes";
  // 2 is the first row past the end; the two extremes catch an index check that overflows or drops
  // the sign.
  for (int row : {-1, 2, INT32_MAX, INT32_MIN})
    EXPECT_EQ(messageOf([&] { bitmap.ScanLine(row); }), "Scan line index out of range") << row;
  const TBitmap empty;
  EXPECT_TRUE(empty.Empty());
  EXPECT_EQ(messageOf([&] { empty.ScanLine(0); }), "Scan line index out of range");
}

TEST(SetSize, KeepsFormatAndZeroesPixels) {
  TBitmap bitmap = decoded(fixture::bgr24(3, 2));
  bitmap.SetPixelFormat(TPixelFormat::pf32bit);
  // The conversion comes first, so the new size has to keep a format that differs from the one
  // loaded.
  bitmap.SetSize(5, 4);
  EXPECT_EQ(bitmap.PixelFormat(), TPixelFormat::pf32bit);
  EXPECT_EQ(bitmap.Width(), 5);
  // Five pixels at four bytes each make the 20 bytes checked in each row.
  for (int y = 0; y < 4; ++y)
    for (int i = 0; i < 20; ++i) ASSERT_EQ(bitmap.ScanLine(y)[i], 0);
  // At 32 bits this would take 40,000,000,000 bytes, so it must be refused before the old pixels
  // are given up.
  EXPECT_NE(messageOf([&] { bitmap.SetSize(100000, 100000); }).find("too large"), std::string::npos);
  EXPECT_EQ(bitmap.Width(), 5) << "a refused size leaves the bitmap as it was";
}

// --- Conversion: each format to 24 and 32 bits keeps the colours.

struct Source {
  std::string name;
  Bmp bmp;
};

// Fixes the header size at 40 bytes and passes the rest on; palette and rows are taken by value
// and moved along.
Bmp small(std::uint16_t bits, std::uint32_t compression, std::vector<std::uint32_t> palette,
          std::array<std::uint32_t, 4> masks, std::vector<Bytes> rows, int width) {
  return fixture::withPixels(40, bits, compression, std::move(palette), masks, std::move(rows),
                             width);
}

class Conversion : public testing::TestWithParam<std::tuple<Source, TPixelFormat>> {};

TEST_P(Conversion, KeepsColours) {
  const auto& [source, target] = GetParam();
  TBitmap bitmap = decoded(fixture::encode(source.bmp));
  // The reference has to be taken before SetPixelFormat, which changes the bitmap in place.
  QImage before = bitmap.ToImage();
  bitmap.SetPixelFormat(target);
  EXPECT_EQ(bitmap.PixelFormat(), target);
  // RGB32 drops the alpha, and the way back to ARGB32 makes it 255, so 0x80102030 is expected as
  // 0xFF102030. The second step is needed because QImage's == also compares the image format.
  if (target == TPixelFormat::pf24bit)  // 24 bits hold no alpha
    before = before.convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_ARGB32);
  EXPECT_EQ(bitmap.ToImage(), before);
}

// Seven sources times two targets make 14 tests. 0x1234 puts uneven values in the channels of both
// 16-bit layouts, so scaling has to agree before and after, not only at black and white.
INSTANTIATE_TEST_SUITE_P(Formats, Conversion, testing::Combine(
    testing::Values(
        Source{"pal1", small(1, fixture::kRgb, {0x102030, 0xFFEEDD}, {}, {{0xA0}, {0x40}}, 3)},
        Source{"pal4", small(4, fixture::kRgb, {0, 0x123456, 0xABCDEF}, {}, {{0x12, 0x00}}, 3)},
        Source{"pal8", small(8, fixture::kRgb, {0x00FF00, 0x0000FF}, {}, {{1, 0, 1, 1, 0}}, 5)},
        Source{"rgb555", small(16, fixture::kRgb, {}, {}, {fixture::words({0x7C00, 0x1234, 0x7FFF})}, 3)},
        Source{"rgb565", small(16, fixture::kBitFields, {}, {0xF800, 0x7E0, 0x1F, 0},
                               {fixture::words({0xF800, 0x1234, 0xFFFF})}, 3)},
        Source{"rgb24", small(24, fixture::kRgb, {}, {}, {{1, 2, 3, 4, 5, 6, 7, 8, 9}}, 3)},
        Source{"rgba32", small(32, fixture::kAlphaBitFields, {}, {0xFF0000, 0xFF00, 0xFF, 0xFF000000},
                               {fixture::dwords({0x80102030, 0xFF405060})}, 2)}),
    testing::Values(TPixelFormat::pf24bit, TPixelFormat::pf32bit)),
    [](const auto& test) {
      return std::get<0>(test.param).name +
             (std::get<1>(test.param) == TPixelFormat::pf24bit ? "_to24" : "_to32");
    });

TEST(SetPixelFormat, RefusesPaletteTargetFromOtherFormat) {
  TBitmap bitmap = decoded(fixture::bgr24(2, 2));
  EXPECT_THROW(bitmap.SetPixelFormat(TPixelFormat::pf8bit), common::Exception);
  // The refused conversion must leave the bitmap in its old format.
  EXPECT_EQ(bitmap.PixelFormat(), TPixelFormat::pf24bit);
}

TEST(ToImage, TransparentColourBecomesClear) {
  Bmp bmp = small(24, fixture::kRgb, {}, {}, {{0, 0, 255, 0, 255, 0}}, 2);  // red, green
  TBitmap bitmap = decoded(fixture::encode(bmp));
  bitmap.Transparent = true;
  bitmap.TransparentColor = 0x00FF00;
  const QImage image = bitmap.ToImage();
  EXPECT_EQ(qAlpha(image.pixel(0, 0)), 255);
  EXPECT_EQ(qAlpha(image.pixel(1, 0)), 0);
  // Clearing the flag brings the green pixel back, so transparency is applied while the image is
  // made and is not written into the stored pixels.
  bitmap.Transparent = false;
  EXPECT_EQ(qAlpha(bitmap.ToImage().pixel(1, 0)), 255);
}

TEST(Draw, StretchesOverTarget) {
  // Left half red, right half blue, drawn 2x into an offset rectangle.
  Bmp bmp = small(24, fixture::kRgb, {}, {}, {{0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 0, 0}}, 4);
  const TBitmap bitmap = decoded(fixture::encode(bmp));
  QImage canvas(20, 10, QImage::Format_ARGB32);
  canvas.fill(Qt::white);
  {
    // The block ends the painter before the canvas is read.
    QPainter painter(&canvas);
    bitmap.Draw(painter, QRect(2, 3, 8, 2));
  }
  // The target covers columns 2 to 9 and rows 3 to 4, two canvas pixels for each source pixel
  // across and down. The first two checks take opposite corners inside it, the other three the
  // pixels just outside its left, right and lower edges.
  EXPECT_EQ(canvas.pixel(2, 3), 0xFFFF0000u);
  EXPECT_EQ(canvas.pixel(9, 4), 0xFF0000FFu);
  EXPECT_EQ(canvas.pixel(1, 3), 0xFFFFFFFFu);
  EXPECT_EQ(canvas.pixel(10, 4), 0xFFFFFFFFu);
  EXPECT_EQ(canvas.pixel(2, 5), 0xFFFFFFFFu);
}

// The bitmap drawn over a canvas of red.
QImage drawn(const TBitmap& bitmap, int width, int height) {
  QImage canvas(width, height, QImage::Format_ARGB32);
  canvas.fill(Qt::red);
  QPainter painter(&canvas);
  bitmap.Draw(painter, canvas.rect());
  return canvas;
}

TEST(Draw, ChangedPixelsAndTransparencyShowAtTheNextDraw) {
  Bmp bmp = small(24, fixture::kRgb, {}, {}, {{0, 0, 0, 0, 255, 0}}, 2);  // black, green
  TBitmap bitmap = decoded(fixture::encode(bmp));
  EXPECT_EQ(drawn(bitmap, 2, 1).pixel(1, 0), 0xFF00FF00u);
  // Writing through the row pointer goes past any setter, so a draw that reused an earlier
  // converted copy would still show green.
  unsigned char* row = bitmap.ScanLine(0);
  // Bytes 3 to 5 are the second pixel in B, G, R order; its red byte is already 0.
  row[3] = 255, row[4] = 0;  // blue
  EXPECT_EQ(drawn(bitmap, 2, 1).pixel(1, 0), 0xFF0000FFu);
  bitmap.Transparent = true;
  // This matches the blue just written, which shows that the colour is read as 0xRRGGBB although
  // the row holds B, G, R.
  bitmap.TransparentColor = 0x0000FF;
  EXPECT_EQ(drawn(bitmap, 2, 1).pixel(1, 0), 0xFFFF0000u);  // the canvas shows through
  bitmap.SetPixelFormat(TPixelFormat::pf32bit);
  // At 32 bits pixel 1 starts at byte 4, so byte 5 is its green. The row is fetched again because
  // the conversion changed its layout. Blue with green no longer equals the transparent colour, so
  // the pixel is drawn.
  bitmap.ScanLine(0)[5] = 255;  // blue and green
  EXPECT_EQ(drawn(bitmap, 2, 1).pixel(1, 0), 0xFF00FFFFu);
}

// A bitmap too large to keep whole at 32 bits a pixel is drawn from a
// smaller copy, with its colours and its transparent colour.
TEST(Draw, LargeBitmapKeepsItsColoursAndTransparency) {
  Bmp bmp;  // 8192 x 4096, 1 bit: the left half white, the right half black
  bmp.width = 8192;
  bmp.height = 4096;
  bmp.bitCount = 1;
  bmp.palette = {0x000000, 0xFFFFFF};
  // A row of 8192 one-bit pixels takes 1024 bytes, already a multiple of four, so no padding is
  // added. The file needs 4 MiB of pixels, while 32 bits a pixel would take 128 MiB.
  for (int y = 0; y < bmp.height; ++y) {
    bmp.pixels.insert(bmp.pixels.end(), 512, 0xFF);
    bmp.pixels.insert(bmp.pixels.end(), 512, 0x00);
  }
  TBitmap bitmap = decoded(fixture::encode(bmp));
  // The border between the halves falls at column 20 of 40. Columns 5 and 35 lie far from it, so
  // blending at the border cannot affect the colours checked.
  EXPECT_EQ(drawn(bitmap, 40, 20).pixel(5, 10), 0xFFFFFFFFu);
  EXPECT_EQ(drawn(bitmap, 40, 20).pixel(35, 10), 0xFF000000u);
  bitmap.Transparent = true;
  bitmap.TransparentColor = 0x000000;
  EXPECT_EQ(drawn(bitmap, 40, 20).pixel(5, 10), 0xFFFFFFFFu);
  EXPECT_EQ(drawn(bitmap, 40, 20).pixel(35, 10), 0xFFFF0000u);
}

// 32 KB of RLE4 stating a GB of pixels at 32 bits: every draw of it stays
// within the window's memory limit.
TEST(Draw, RleBombIsDrawnWithinTheMemoryLimit) {
  const Bytes file = hostile::rle4Bomb();
  const TBitmap bitmap = decoded(file);
  const QImage canvas = drawn(bitmap, 559, 471);
  // Row 470 is the last of 471 and row 10 is near the top, so the two checks also prove that the
  // picture is the right way up.
  EXPECT_EQ(canvas.pixel(280, 470), 0xFFFFFFFFu);  // the white bottom rows
  EXPECT_EQ(canvas.pixel(280, 10), 0xFF000000u);
  // Decoding and drawing are measured together, and three paints are made so that memory kept from
  // one draw to the next would add up. The target itself takes only about 1 MiB.
  const long mib = PeakMiBInProcessOf([&] {
    const TBitmap again = decoded(file);
    QImage target(559, 471, QImage::Format_ARGB32);
    QPainter painter(&target);
    for (int paint = 0; paint < 3; ++paint) again.Draw(painter, target.rect());
  });
  EXPECT_GE(mib, 0);
  EXPECT_LT(mib, 512);
}

}  // namespace
