// Loads an icon through Qt's ICO reader and draws it, as the picture area does.
#include <cstddef>
#include <cstdint>

#include <QImage>
#include <QPainter>

#include "common/Exception.h"
#include "platform/picture/TIcon.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::TIcon icon;
  try {
    icon.LoadFromMemory(data, size, "fuzz.ico");
  } catch (const common::Exception&) {
    return 0;
  }
  QImage canvas(64, 64, QImage::Format_RGB32);
  QPainter painter(&canvas);
  icon.Draw(painter, QRect(0, 0, 64, 64));
  return 0;
}
