// Loads a WMF or EMF file (libwmf, libemf2svg) and draws it, as the picture
// area does.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "common/Exception.h"
#include "platform/metafile/TMetafile.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication application(*argc, *argv);  // fonts for the drawing's texts
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::TMetafile metafile;
  try {
    metafile.LoadFromMemory(std::vector<unsigned char>(data, data + size), "fuzz.wmf");
  } catch (const common::Exception&) {
    return 0;
  }
  QImage canvas(64, 64, QImage::Format_RGB32);
  QPainter painter(&canvas);
  metafile.Draw(painter, QRect(0, 0, 64, 64));
  return 0;
}
