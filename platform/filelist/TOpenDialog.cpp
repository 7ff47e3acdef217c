#include "platform/filelist/TOpenDialog.h"

#include "common/Exception.h"
#include "common/gbk/Gbk.h"

#include <QFile>
#include <QFileDialog>

#include <sys/stat.h>

namespace platform {
namespace {

OpenDialogStandIn& standIn() {
  static OpenDialogStandIn instance;
  return instance;
}

// The chosen file's folder is used by its GBK path, which must lead back to
// it; the file's own name need not. A folder that is not there passes when
// GBK holds its name: pointing the list box at it then fails quietly.
void requireGbkFolder(const std::string& diskPath) {
  size_t slash = diskPath.rfind('/');
  if (slash == std::string::npos) return;
  std::string folder = slash == 0 ? "/" : diskPath.substr(0, slash);
  if (gbk::gbkPathOf(folder)) return;
  struct stat st;
  if (::stat(folder.c_str(), &st) != 0 && gbk::holdsEveryCharacter(folder)) return;
  throw common::Exception("Cannot list the folder \"" + gbk::fromDiskPath(folder) +
                          "\": name not representable in GBK");
}

}  // namespace

bool TOpenDialog::Execute() {
  std::optional<std::string> chosen = standIn() ? standIn()(filter_, fileName_) : showDialog();
  if (!chosen) return false;
  requireGbkFolder(*chosen);
  fileName_ = gbk::fromDiskPath(*chosen);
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
  return QFile::encodeName(dialog.selectedFiles().first()).toStdString();
}

void SetOpenDialogStandIn(OpenDialogStandIn s) { standIn() = std::move(s); }

}  // namespace platform
