// The file-open dialog, over QFileDialog. Texts are GBK.
#pragma once

#include <QObject>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

namespace platform {

// Owned by its parent window, which deletes it.
class TOpenDialog : public QObject {
 public:
  explicit TOpenDialog(QWidget* parent) : QObject(parent), parent_(parent) {}

  // The mask, the dialog's only name filter.
  const std::string& Filter() const { return filter_; }
  void SetFilter(const std::string& gbkMask) { filter_ = gbkMask; }

  // The full path of the chosen file; kept from one Execute to the next and
  // filled in when the dialog opens.
  const std::string& FileName() const { return fileName_; }
  void SetFileName(const std::string& gbkPath) { fileName_ = gbkPath; }

  // Shows the dialog modally; false when the operator cancels. Throws
  // common::Exception, keeping FileName(), for a file in a folder that has
  // no GBK path.
  bool Execute();

 private:
  // The chosen file's path as on disk.
  std::optional<std::string> showDialog() const;

  QWidget* parent_;
  std::string filter_;
  std::string fileName_;
};

// Stands in for the dialog (tests): it gets the filter and the name filled
// in (GBK) and returns the chosen file's path as on disk, or nullopt for
// cancel.
using OpenDialogStandIn = std::function<std::optional<std::string>(
    const std::string& gbkFilter, const std::string& gbkFileName)>;

// Replaces the dialog (an empty stand-in brings it back).
void SetOpenDialogStandIn(OpenDialogStandIn standIn);

}  // namespace platform
