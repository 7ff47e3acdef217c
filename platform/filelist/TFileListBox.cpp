#include "platform/filelist/TFileListBox.h"

#include <algorithm>
#include <filesystem>

#include "platform/Text.h"
#include "platform/gbk/Gbk.h"

namespace platform {

TFileListBox::TFileListBox(QWidget* parent) : QListWidget(parent) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    std::string name = entry.path().filename().string();
    if (entry.is_regular_file() && !name.starts_with('.') && name.ends_with(".bmp"))
      names.push_back(gbk::fromDiskName(name));
  }
  std::sort(names.begin(), names.end());
  for (const auto& n : names) addItem(toQString(n));
}

std::string TFileListBox::Item(int index) const { return fromQString(item(index)->text()); }

}  // namespace platform
