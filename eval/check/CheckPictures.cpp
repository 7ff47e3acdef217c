/*
 * Makes the files that the checks feed to an engine: valid pictures, a raw frame and inputs meant
 * to be hard to read. Nearly all derive from one built-in JPEG, which is copied, re-encoded, cut
 * short or given a false header. checkPictures and hostileInputs describe the files by name, and
 * writeCheckInputs creates them, so the names in both places must agree.
 */
#include "eval/check/CheckPictures.h"

#include <sys/stat.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <fstream>

#include "common/Exception.h"
#include "common/ReadWholeFile.h"
#include "engine/EngineLimits.h"
#include "eval/check/SceneJpeg.h"

namespace eval::check {
namespace {

// "粤B12345.jpg" in GBK: a name that is not UTF-8.
const std::string kGbkName = "\xd4\xc1" "B12345.jpg";

std::string sceneBytes() {
  return std::string(reinterpret_cast<const char*>(kSceneJpeg), kSceneJpegSize);
}

QImage scene() {
  QImage image;
  if (!image.loadFromData(kSceneJpeg, static_cast<int>(kSceneJpegSize), "JPEG"))
    throw common::Exception("cannot decode the built-in plate scene");
  // Gives three bytes per pixel in the order red, green, blue, on which frameBytes relies.
  return image.convertToFormat(QImage::Format_RGB888);
}

// A street without a car: sky, road and a kerb, no plate and no text.
QImage plateFreeScene() {
  QImage image(1280, 720, QImage::Format_RGB888);
  QPainter painter(&image);
  QLinearGradient sky(0, 0, 0, 720);
  sky.setColorAt(0, QColor(150, 160, 170));
  sky.setColorAt(1, QColor(70, 72, 75));
  painter.fillRect(image.rect(), sky);
  painter.fillRect(QRect(0, 520, 1280, 200), QColor(55, 55, 58));
  painter.fillRect(QRect(0, 500, 1280, 20), QColor(180, 180, 175));
  return image;
}

std::string encoded(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // JPEG is saved at quality 90; -1 leaves the other formats at Qt's default.
  if (!image.save(&buffer, format, format == std::string("JPEG") ? 90 : -1))
    throw common::Exception(std::string("cannot encode a ") + format + " picture");
  return bytes.toStdString();
}

// The scene's JPEG with its frame header saying 60000 x 60000 pixels.
std::string hugeHeader() {
  std::string bytes = sceneBytes();
  // Starts at 2 to pass over the two-byte start marker; the bound keeps the last byte written, i +
  // 8, inside the data.
  for (size_t i = 2; i + 9 < bytes.size(); ++i)
    if (static_cast<unsigned char>(bytes[i]) == 0xFF &&
        (static_cast<unsigned char>(bytes[i + 1]) & 0xFC) == 0xC0) {  // SOF0 to SOF3
      // After the marker come a two-byte length and one byte of precision, so the height is at i +
      // 5 and the width at i + 7. Both are big-endian: 0xEA60 is 234 * 256 + 96 = 60000.
      for (size_t at : {i + 5, i + 7}) bytes[at] = '\xEA', bytes[at + 1] = '\x60';
      return bytes;
    }
  throw common::Exception("the built-in plate scene has no frame header");
}

std::string frameBytes() {
  // Stretched to the exact frame size without keeping proportions, so the loops below can count on
  // every row and column being there.
  QImage frame = scene().scaled(engine::kFrameWidth, engine::kFrameHeight, Qt::IgnoreAspectRatio,
                                Qt::SmoothTransformation);
  std::string pixels;
  pixels.reserve(engine::kPixelBufferSize);
  // Rows go out bottom first and each pixel as blue, green, red, the reverse of the image's own
  // order on both counts.
  for (int y = engine::kFrameHeight - 1; y >= 0; --y) {
    // Fetched for each row, since QImage may pad its rows; the output has no padding.
    const uchar* row = frame.constScanLine(y);
    for (int x = 0; x < engine::kFrameWidth; ++x)
      pixels += {static_cast<char>(row[3 * x + 2]), static_cast<char>(row[3 * x + 1]),
                 static_cast<char>(row[3 * x])};
  }
  return pixels;
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Streams do not throw by default, so the flush is what brings a failed open or write to light.
  if (!out.flush()) throw common::Exception("cannot write " + path);
}

}  // namespace

const std::vector<CheckInput>& checkPictures() {
  static const std::vector<CheckInput> pictures = {
      {"jpeg", "scene.jpg", 1280, 720, "a plate scene, JPEG"},
      {"png", "scene.png", 1280, 720, "the plate scene, PNG"},
      {"bmp", "scene.bmp", 1280, 720, "the plate scene, 24-bit BMP"},
      {"plate-free", "street.jpg", 1280, 720, "a picture without a plate"},
  };
  return pictures;
}

const std::vector<CheckInput>& hostileInputs() {
  // Sizes of 0 are what rectangleProblem takes as unknown; the last entry is a readable picture
  // and states its real size.
  static const std::vector<CheckInput> inputs = {
      {"empty-file", "empty.jpg", 0, 0, "an empty file"},
      {"truncated-jpeg", "truncated.jpg", 0, 0, "the first half of a JPEG"},
      {"huge-header", "huge.jpg", 0, 0, "a JPEG header stating 60000 x 60000 pixels"},
      {"fifo", "fifo.jpg", 0, 0, "a FIFO nobody writes to"},
      {"folder", "folder.jpg", 0, 0, "a folder"},
      {"missing-path", "missing.jpg", 0, 0, "a path that does not exist"},
      {"gbk-path", kGbkName, 1280, 720, "the scene under a GBK name that is not UTF-8"},
  };
  return inputs;
}

// Depends on the JPEG staying first in checkPictures.
const CheckInput& sceneJpeg() { return checkPictures().front(); }

// Expects an existing folder without earlier contents, as mkfifo and mkdir fail when the name is
// taken. missing.jpg is deliberately not made here, since its entry in hostileInputs needs a path
// that does not exist.
void writeCheckInputs(const std::string& folder) {
  const QImage image = scene();
  const std::string jpeg = sceneBytes();
  writeFile(folder + "/scene.jpg", jpeg);
  writeFile(folder + "/scene.png", encoded(image, "PNG"));
  writeFile(folder + "/scene.bmp", encoded(image, "BMP"));
  writeFile(folder + "/street.jpg", encoded(plateFreeScene(), "JPEG"));
  writeFile(folder + "/" + kFrameFile, frameBytes());
  writeFile(folder + "/empty.jpg", "");
  // Half the bytes keep the start of the JPEG intact, so the file opens like a picture and ends
  // early.
  writeFile(folder + "/truncated.jpg", jpeg.substr(0, jpeg.size() / 2));
  writeFile(folder + "/huge.jpg", hugeHeader());
  writeFile(folder + "/" + kGbkName, jpeg);
  if (::mkfifo((folder + "/fifo.jpg").c_str(), 0600) != 0 ||
      ::mkdir((folder + "/folder.jpg").c_str(), 0700) != 0)
    throw common::Exception("cannot make the FIFO and the folder in " + folder);
}

std::vector<unsigned char> readFrame(const std::string& folder) {
  return common::ReadWholeFile(folder + "/" + kFrameFile);
}

}  // namespace eval::check
