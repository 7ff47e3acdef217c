// GBK text on screen: the one place where it becomes a QString.
#pragma once

#include <QString>
#include <string>

namespace platform {

QString toQString(const std::string& gbkText);
std::string fromQString(const QString& text);

}  // namespace platform
