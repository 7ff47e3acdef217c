#include "platform/filelist/TOpenDialog.h"

#include "common/gbk/Gbk.h"

#include <QFile>
#include <QFileDialog>

namespace platform {
namespace {

OpenDialogStandIn& standIn() {
  static OpenDialogStandIn instance;
  return instance;
}

}  // namespace

bool TOpenDialog::Execute() {
  std::optional<std::string> chosen = standIn() ? standIn()(filter_, fileName_) : showDialog();
  // A cancel leaves fileName_ as it was.
  if (!chosen) return false;
  fileName_ = std::move(*chosen);
  return true;
}

std::optional<std::string> TOpenDialog::showDialog() const {
  QFileDialog dialog(parent_);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // As on the platform, a name typed in need not exist.
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter(QString::fromStdString(gbk::toUtf8(filter_)));
  if (!fileName_.empty()) {
    QString path = QFile::decodeName(QByteArray::fromStdString(gbk::toDiskPath(fileName_)));
    dialog.selectFile(path);
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return gbk::fromDiskPath(QFile::encodeName(dialog.selectedFiles().first()).toStdString());
}

void SetOpenDialogStandIn(OpenDialogStandIn s) { standIn() = std::move(s); }

}  // namespace platform
