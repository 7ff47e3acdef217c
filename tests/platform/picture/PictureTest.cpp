/*
 * Exercises a picture holder that chooses its reader by file extension and then passes size,
 * drawing and draw errors through to the graphic it holds. Files are written to a temporary
 * folder, loaded, and the kind of graphic now held is checked by its dynamic type. Failed loads
 * must leave the earlier graphic in place, and asking for the bitmap may replace it. The last test
 * runs its draws in a child process with little memory, to see that a recurring error is handed
 * over once.
 */
#include "platform/picture/TPicture.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <jerror.h>
#include <cstdio>
#include <jpeglib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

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

// The picture is 8 x 4 pixels of a single colour; the bitmap test further down relies on the width
// of 8.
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

// A pointer dynamic_cast gives null both for a graphic of another type and for no graphic at all,
// so either case answers false without throwing.
template <class T>
bool holds(const platform::TPicture& picture) {
  return dynamic_cast<const platform::GraphicOf<T>*>(picture.Graphic()) != nullptr;
}

// Without a default label a compiler can warn when a new Kind has no case here. The return after
// the switch serves values outside the enumeration.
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
  picture.LoadFromFile(dir.write(GetParam().name, GetParam().bytes).string());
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

// The path under test is never created on disk, yet the message must be about the extension, so
// the extension has to be judged before the file is opened.
TEST_P(UnknownExtension, FailsNamingItAndKeepsThePicture) {
  TempDir dir;
  platform::TPicture picture;
  picture.LoadFromFile(dir.write("kept.jpg", fixture::MakeJpeg(8, 8)).string());
  try {
    picture.LoadFromFile((dir.path() / GetParam().path).string());
    FAIL() << "loaded";
  } catch (const common::Exception& e) {
    EXPECT_EQ(e.what(), GetParam().message);
  }
  EXPECT_TRUE(holds<platform::TJPEGImage>(picture));
}

// The extension is reported in its own case and without conversion, so the two GBK bytes come back
// unchanged. A missing dot and a trailing dot both give "(.)", and a dot in a folder name does not
// count.
INSTANTIATE_TEST_SUITE_P(
    Paths, UnknownExtension,
    testing::Values(Unknown{"plate.gif", "Unknown picture file extension (.gif)"},
                    Unknown{"plate.Tar.GZ", "Unknown picture file extension (.GZ)"},
                    Unknown{"plate", "Unknown picture file extension (.)"},
                    Unknown{"plate.", "Unknown picture file extension (.)"},
                    Unknown{"folder.jpg/plate", "Unknown picture file extension (.)"},
                    Unknown{"plate.\xD4\xC1", "Unknown picture file extension (.\xD4\xC1)"}),
    fixture::NamedBy<&Unknown::path>());

// Covers two failures: JPEG bytes under a .png name, which shows that the name and not the content
// picks the reader, and a file that is absent. The kept picture is 24 wide and the bad one 8, so
// the width tells them apart.
TEST(Picture, FailedLoadKeepsThePreviousPicture) {
  TempDir dir;
  platform::TPicture picture;
  picture.LoadFromFile(dir.write("kept.jpg", fixture::MakeJpeg(24, 8)).string());
  Bytes notPng = fixture::MakeJpeg(8, 8);
  EXPECT_THROW(picture.LoadFromFile(dir.write("bad.png", notPng).string()), common::Exception);
  EXPECT_THROW(picture.LoadFromFile((dir.path() / "missing.bmp").string()), common::Exception);
  EXPECT_TRUE(holds<platform::TJPEGImage>(picture));
  EXPECT_EQ(picture.Width(), 24);
}

// Bitmap() is more than a getter: when another kind is held, that picture is dropped and an empty
// bitmap takes its place.
TEST(Picture, BitmapReplacesAnotherKindByAnEmptyBitmap) {
  TempDir dir;
  platform::TPicture picture;
  picture.LoadFromFile(dir.write("a.jpg", fixture::MakeJpeg(8, 8)).string());
  platform::TBitmap& bitmap = picture.Bitmap();
  EXPECT_TRUE(bitmap.Empty());
  EXPECT_TRUE(holds<platform::TBitmap>(picture));
  EXPECT_TRUE(picture.Empty());
}

TEST(Picture, BitmapKeepsABitmapAlreadyThere) {
  TempDir dir;
  platform::TPicture picture;
  picture.LoadFromFile(dir.write("a.bmp", encoded("bmp", Qt::red)).string());
  platform::TBitmap& first = picture.Bitmap();
  EXPECT_EQ(first.Width(), 8);
  // The same address on both calls means a reference taken earlier stays good while the bitmap is
  // held.
  EXPECT_EQ(&picture.Bitmap(), &first);
}

TEST(Picture, DrawsStretchedAndHandsOverTheDrawErrorOnce) {
  TempDir dir;
  platform::TPicture picture;
  QImage canvas(40, 40, QImage::Format_RGB32);
  canvas.fill(Qt::white);
  picture.LoadFromFile(dir.write("a.bmp", encoded("bmp", Qt::red)).string());
  {
    QPainter painter(&canvas);
    picture.Draw(painter, canvas.rect());
  }
  EXPECT_EQ(canvas.pixelColor(39, 39), QColor(Qt::red));
  EXPECT_EQ(picture.TakeDrawError(), std::nullopt);

  picture.LoadFromFile(
      dir.write("damaged.jpg", fixture::DamageJpegEntropy(fixture::MakeJpeg(32, 64))).string());
  {
    QPainter painter(&canvas);
    picture.Draw(painter, canvas.rect());
    // Drawing twice before the take must still leave a single error to hand over.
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

#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer by a macro, Clang through __has_feature. That test sits in a
// nested #if because a compiler without __has_feature could not parse the call in the same
// condition.
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// The draw errors handed over by three paints, each followed by the take,
// as the image control does, of a picture whose every draw runs out of
// memory: done in a child whose address space has little room left.
int drawErrorsOfPaintsWithoutMemory(platform::TPicture& picture) {
  // The address-space limit applies to a whole process, so a child takes it and the test runner
  // stays unaffected. The count comes back as the child's exit status, and _exit skips the exit
  // handlers and static destructors copied from the parent.
  const pid_t child = ::fork();
  if (child == 0) {
    QImage canvas(40, 40, QImage::Format_RGB32);
    QPainter painter(&canvas);
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    // The first number in statm is the total program size in pages. With 50,000 pages of 4096
    // bytes the limit would be 204,800,000 + 16,777,216 = 221,577,216 bytes. Canvas and painter
    // are created earlier so that they do not use up this room.
    const rlim_t room = static_cast<rlim_t>(pages * ::sysconf(_SC_PAGESIZE)) + (16u << 20);
    const struct rlimit limit {room, room};
    // The status 100 cannot be mistaken for a count, which lies between 0 and 3.
    if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(100);
    int errors = 0;
    for (int paint = 0; paint < 3; ++paint) {
      picture.Draw(painter, canvas.rect());
      errors += picture.TakeDrawError().has_value();
    }
    ::_exit(errors);
  }
  int status = 0;
  // A failed fork, a failed wait and a child ended by a signal all give -1, so a crash is not read
  // as a number of errors. After a failed fork the wait is skipped.
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST(Picture, DrawErrorThatRecursIsHandedOverOnce) {
  if (kAddressSanitizer) GTEST_SKIP() << "AddressSanitizer does not run under an address-space limit";
  platform::TPicture picture;
  // Another buffer of 6000 x 6000 x 3 = 108,000,000 bytes cannot fit into the 16 MiB of room the
  // child has.
  picture.Bitmap().SetSize(6000, 6000);  // 24 bits, 108 MB
  // Each of the three paints is followed by a take, so a count of 1 means the later, identical
  // failures were held back.
  EXPECT_EQ(drawErrorsOfPaintsWithoutMemory(picture), 1);
}

}  // namespace
