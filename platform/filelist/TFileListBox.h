// Interim file list box, replaced by the directory-search version.
#pragma once

#include <QListWidget>
#include <functional>
#include <string>

namespace platform {

class TFileListBox : public QListWidget {
 public:
  explicit TFileListBox(QWidget* parent);
  int Count() const { return count(); }
  std::string Item(int index) const;
  std::function<void()> OnClick;
};

}  // namespace platform
