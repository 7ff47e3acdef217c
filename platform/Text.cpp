#include "platform/Text.h"

#include "common/gbk/Gbk.h"

namespace platform {

QString toQString(const std::string& gbkText) {
  return QString::fromStdString(gbk::toUtf8(gbkText));
}

std::string fromQString(const QString& text) {
  return gbk::fromUtf8(text.toStdString());
}

}  // namespace platform
