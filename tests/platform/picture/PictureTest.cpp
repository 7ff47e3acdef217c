#include "platform/picture/TPicture.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <jerror.h>
#include <cstdio>
#include <jpeglib.h>

#include "common/Exception.h"
#include "platform/bitmap/TBitmap.h"
#include "platform/jpeg/TJPEGImage.h"
#include "platform/metafile/TMetafile.h"
#include "platform/picture/TIcon.h"
#include "platform/png/TPNGObject.h"
#include "tests/support/JpegFixture.h"
#include "tests/support/MetafileFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestName.h"

namespace {

using fixture::Bytes;

Bytes encoded(const char* format, QColor color) {
  QImage image(8, 4, QImage::Format_RGB32);
  image.fill(color);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter(&buffer, format).write(image);
  return Bytes(bytes.begin(), bytes.end());
}

enum class Kind { Bitmap, Jpeg, Png, Icon, Metafile };

template <class T>
bool holds(const platform::TPicture& picture) {
  return dynamic_cast<const platform::GraphicOf<T>*>(picture.Graphic()) != nullptr;
}

bool holdsKind(const platform::TPicture& picture, Kind kind) {
  switch (kind) {
    case Kind::Bitmap: return holds<platform::TBitmap>(picture);
    case Kind::Jpeg: return holds<platform::TJPEGImage>(picture);
    case Kind::Png: return holds<platform::TPNGObject>(picture);
    case Kind::Icon: return holds<platform::TIcon>(picture);
    case Kind::Metafile: return holds<platform::TMetafile>(picture);
  }
  return false;
}

struct Known {
  const char* name;
  Kind kind;
  Bytes bytes;
};

class KnownExtension : public testing::TestWithParam<Known> {};

TEST_P(KnownExtension, PicksItsReaderInAnyCase) {
  TempDir dir;
  platform::TPicture picture;
  picture.LoadFromFile(dir.write(GetParam().name, GetParam().bytes));
  EXPECT_TRUE(holdsKind(picture, GetParam().kind));
  EXPECT_FALSE(picture.Empty());
  EXPECT_GT(picture.Width(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Files, KnownExtension,
    testing::Values(Known{"a.bmp", Kind::Bitmap, encoded("bmp", Qt::red)},
                    Known{"a.BMP", Kind::Bitmap, encoded("bmp", Qt::red)},
                    Known{"a.jpg", Kind::Jpeg, fixture::MakeJpeg(8, 8)},
                    Known{"a.Jpeg", Kind::Jpeg, fixture::MakeJpeg(8, 8)},
                    Known{"a.b.JPG", Kind::Jpeg, fixture::MakeJpeg(8, 8)},
                    Known{"a.png", Kind::Png, encoded("png", Qt::red)},
                    Known{"a.Png", Kind::Png, encoded("png", Qt::red)},
                    Known{"a.ico", Kind::Icon, encoded("ico", Qt::red)},
                    Known{"a.wmf", Kind::Metafile, fixture::MakeRedWmf()},
                    Known{"a.EMF", Kind::Metafile, fixture::MakeRedEmf()}),
    fixture::NamedBy<&Known::name>());

struct Unknown {
  std::string path;
  std::string message;
};

class UnknownExtension : public testing::TestWithParam<Unknown> {};

TEST_P(UnknownExtension, FailsNamingItAndKeepsThePicture) {
  TempDir dir;
  platform::TPicture picture;
  picture.LoadFromFile(dir.write("kept.jpg", fixture::MakeJpeg(8, 8)));
  try {
    picture.LoadFromFile((dir.path() / GetParam().path).string());
    FAIL() << "loaded";
  } catch (const common::Exception& e) {
    EXPECT_EQ(e.what(), GetParam().message);
  }
  EXPECT_TRUE(holds<platform::TJPEGImage>(picture));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, UnknownExtension,
    testing::Values(Unknown{"plate.gif", "Unknown picture file extension (.gif)"},
                    Unknown{"plate.Tar.GZ", "Unknown picture file extension (.GZ)"},
                    Unknown{"plate", "Unknown picture file extension (.)"},
                    Unknown{"plate.", "Unknown picture file extension (.)"},
                    Unknown{"folder.jpg/plate", "Unknown picture file extension (.)"},
                    Unknown{"plate.\xD4\xC1", "Unknown picture file extension (.\xD4\xC1)"}),
    fixture::NamedBy<&Unknown::path>());

TEST(Picture, FailedLoadKeepsThePreviousPicture) {
  TempDir dir;
  platform::TPicture picture;
  picture.LoadFromFile(dir.write("kept.jpg", fixture::MakeJpeg(24, 8)));
  Bytes notPng = fixture::MakeJpeg(8, 8);
  EXPECT_THROW(picture.LoadFromFile(dir.write("bad.png", notPng)), common::Exception);
  EXPECT_THROW(picture.LoadFromFile((dir.path() / "missing.bmp").string()), common::Exception);
  EXPECT_TRUE(holds<platform::TJPEGImage>(picture));
  EXPECT_EQ(picture.Width(), 24);
}

TEST(Picture, BitmapReplacesAnotherKindByAnEmptyBitmap) {
  TempDir dir;
  platform::TPicture picture;
  picture.LoadFromFile(dir.write("a.jpg", fixture::MakeJpeg(8, 8)));
  platform::TBitmap& bitmap = picture.Bitmap();
  EXPECT_TRUE(bitmap.Empty());
  EXPECT_TRUE(holds<platform::TBitmap>(picture));
  EXPECT_TRUE(picture.Empty());
}

TEST(Picture, BitmapKeepsABitmapAlreadyThere) {
  TempDir dir;
  platform::TPicture picture;
  picture.LoadFromFile(dir.write("a.bmp", encoded("bmp", Qt::red)));
  platform::TBitmap& first = picture.Bitmap();
  EXPECT_EQ(first.Width(), 8);
  EXPECT_EQ(&picture.Bitmap(), &first);
}

TEST(Picture, DrawsStretchedAndHandsOverTheDrawErrorOnce) {
  TempDir dir;
  platform::TPicture picture;
  QImage canvas(40, 40, QImage::Format_RGB32);
  canvas.fill(Qt::white);
  picture.LoadFromFile(dir.write("a.bmp", encoded("bmp", Qt::red)));
  {
    QPainter painter(&canvas);
    picture.Draw(painter, canvas.rect());
  }
  EXPECT_EQ(canvas.pixelColor(39, 39), QColor(Qt::red));
  EXPECT_EQ(picture.TakeDrawError(), std::nullopt);

  picture.LoadFromFile(
      dir.write("damaged.jpg", fixture::DamageJpegEntropy(fixture::MakeJpeg(32, 64))));
  {
    QPainter painter(&canvas);
    picture.Draw(painter, canvas.rect());
    picture.Draw(painter, canvas.rect());
  }
  EXPECT_EQ(picture.TakeDrawError(), "JPEG error #" + std::to_string(JERR_SOF_DUPLICATE));
  EXPECT_EQ(picture.TakeDrawError(), std::nullopt);
}

TEST(Picture, EmptyPictureDrawsNothing) {
  platform::TPicture picture;
  EXPECT_TRUE(picture.Empty());
  QImage canvas(4, 4, QImage::Format_RGB32);
  canvas.fill(Qt::white);
  QPainter painter(&canvas);
  picture.Draw(painter, canvas.rect());
  EXPECT_EQ(picture.TakeDrawError(), std::nullopt);
}

}  // namespace
