#include "platform/ErrorReport.h"

#include <QMessageBox>

#include "common/gbk/Gbk.h"
#include "platform/Text.h"

namespace platform {
namespace {

ErrorReportHandler& handler() {
  static ErrorReportHandler instance;
  return instance;
}

// The first byte of the message's last character, or 0 for an empty one.
unsigned char lastCharacterByte(const std::string& text) {
  unsigned char last = 0;
  // Walks from the start, since a GBK trail byte can look like an ASCII character when read from
  // the end.
  for (size_t i = 0; i < text.size(); ++i) {
    last = static_cast<unsigned char>(text[i]);
    if (gbk::isLeadByte(last) && i + 1 < text.size()) ++i;
  }
  return last;
}

}  // namespace

std::string MessageWithFullStop(const std::string& gbkMessage) {
  // "Failed" gains a stop, as 'd' (0x64) is above '.' (0x2E); "Failed!" (0x21) and an empty
  // message stay unchanged.
  return lastCharacterByte(gbkMessage) > '.' ? gbkMessage + "." : gbkMessage;
}

void ShowErrorReport(const std::string& title, const std::string& message) {
  std::string text = MessageWithFullStop(message);
  if (handler()) {
    handler()(title, text);
    return;
  }
  QMessageBox box(QMessageBox::Critical, toQString(title), toQString(text),
                  QMessageBox::Ok);
  box.setTextFormat(Qt::PlainText);  // the message names files as they are
  box.exec();
}

void SetErrorReportHandler(ErrorReportHandler h) { handler() = std::move(h); }

}  // namespace platform
