// The file list box: the sorted names of one folder's files, its own folder
// and mask, and a click event for every selection the operator makes.
//
// All texts are GBK. Entries are always shown in file-list order (see
// platform/dirsearch/FileNameOrder.h), whatever order they are added in.
#pragma once

#include "common/FilePath.h"
#include "platform/filelist/FileListModel.h"

#include <QListView>

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

class TFileListBox : public QListView {
  Q_OBJECT

 public:
  // Lists the ordinary files of the current directory that match "*.bmp".
  explicit TFileListBox(QWidget* parent);

  const std::string& Mask() const { return mask_; }
  void SetMask(const std::string& gbkMask);

  // The box's own folder: no trailing "/" except for the root "/".
  const std::string& Directory() const { return directory_; }

  // Points the box at a folder: it becomes the process's current directory
  // and the box lists its ordinary files that match Mask(). A folder that
  // cannot be entered changes nothing and returns false.
  bool ApplyFilePath(const std::string& gbkFolder);

  void Clear();
  // Puts the name in its sorted place; with diskName, the bytes the folder
  // gave it, which FileOnDisk opens (else the GBK name is all there is). Between BeginUpdate and EndUpdate the
  // names are gathered and sorted in once, at EndUpdate (Count and Item see
  // them from then on); adding many names one by one outside that pair costs
  // time with the square of their count.
  void AddItem(const std::string& gbkName);
  void AddItem(const std::string& gbkName, const std::string& diskName);
  void AddItems(std::vector<std::string> gbkNames);
  void BeginUpdate();
  void EndUpdate();

  int Count() const;
  // Throws common::Exception for an index out of range.
  const std::string& Item(int index) const;

  // The selected row, or -1. SetItemIndex selects without running OnClick.
  int ItemIndex() const;
  void SetItemIndex(int index);

  // Directory(), "/" unless it already ends in one, the selected name; empty
  // when nothing is selected.
  std::string FileName() const;
  // The same file with its path as on disk: the folder's, then the selected
  // entry's name as the folder gave it.
  common::FilePath FileOnDisk() const;

  int ItemHeight() const { return itemHeight_; }
  void SetItemHeight(int pixels);

  // Runs once for each selection by mouse (the selected entry included) and
  // for each keyboard move of the selection.
  std::function<void()> OnClick;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  QItemSelectionModel::SelectionFlags selectionCommand(
      const QModelIndex& index, const QEvent* event) const override;

 private:
  void fillOwnListing();
  void insertSorted(std::vector<std::string> gbkNames);
  void pressAt(QMouseEvent* event);
  void runOnClick();

  FileListModel model_;
  std::vector<std::string> pending_;
  // Each listed name's disk names, in the order they were added; names that
  // are equal in GBK ("?" for what GBK cannot hold) take them row by row.
  std::unordered_map<std::string, std::vector<std::string>> diskNames_;
  int updateDepth_ = 0;
  std::string mask_ = "*.bmp";
  std::string directory_;
  int itemHeight_ = 13;
};

}  // namespace platform
