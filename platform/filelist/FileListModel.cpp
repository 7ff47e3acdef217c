/*
 * Keeps the names sorted in one vector, so places and rows are found by binary search. Changes are
 * wrapped in Qt's begin and end calls to keep attached views in step: a single insertion announces
 * its row, while bulk changes reset the model, which drops a view's selection.
 */
#include "platform/filelist/FileListModel.h"

#include "common/gbk/Gbk.h"
#include "platform/dirsearch/FileNameOrder.h"

#include <algorithm>

namespace platform {
namespace {

bool nameLess(const std::string& a, const std::string& b) { return FileNameLess(a, b); }

}  // namespace

int FileListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(names_.size());
}

QVariant FileListModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
    return {};
  return QString::fromStdString(gbk::toUtf8(names_[static_cast<size_t>(index.row())]));
}

int FileListModel::Insert(std::string gbkName) {
  // upper_bound puts a duplicate below its equals, so lower rows hold the later arrivals.
  auto place = std::upper_bound(names_.begin(), names_.end(), gbkName, nameLess);
  int row = static_cast<int>(place - names_.begin());
  beginInsertRows(QModelIndex(), row, row);
  names_.insert(place, std::move(gbkName));
  endInsertRows();
  return row;
}

void FileListModel::InsertMany(std::vector<std::string> gbkNames) {
  if (gbkNames.empty()) return;
  if (names_.empty()) {
    Replace(std::move(gbkNames));
    return;
  }
  SortFileNames(gbkNames);
  beginResetModel();
  size_t middle = names_.size();
  names_.insert(names_.end(), std::make_move_iterator(gbkNames.begin()),
                std::make_move_iterator(gbkNames.end()));
  // Both halves are already sorted, as the merge requires.
  std::inplace_merge(names_.begin(), names_.begin() + static_cast<std::ptrdiff_t>(middle),
                     names_.end(), nameLess);
  endResetModel();
}

void FileListModel::Replace(std::vector<std::string> gbkNames) {
  SortFileNames(gbkNames);
  beginResetModel();
  names_ = std::move(gbkNames);
  endResetModel();
}

void FileListModel::Clear() { Replace({}); }

int FileListModel::RowOf(const std::string& gbkName) const {
  auto place = std::lower_bound(names_.begin(), names_.end(), gbkName, nameLess);
  // lower_bound gives the first name not less than gbkName, which may be a different name, hence
  // the comparison.
  if (place == names_.end() || *place != gbkName) return -1;
  return static_cast<int>(place - names_.begin());
}

}  // namespace platform
