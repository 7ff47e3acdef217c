// The entries of a file list box: GBK names kept in file-list order, shown as
// the characters they stand for.
#pragma once

#include <QAbstractListModel>

#include <string>
#include <vector>

namespace platform {

class FileListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

  const std::vector<std::string>& Names() const { return names_; }

  // Puts one name in its sorted place; returns its row.
  int Insert(std::string gbkName);
  // Sorts the names once and merges them in.
  void InsertMany(std::vector<std::string> gbkNames);
  void Replace(std::vector<std::string> gbkNames);
  void Clear();

  // The row of the first name equal to gbkName byte for byte, or -1.
  int RowOf(const std::string& gbkName) const;

 private:
  std::vector<std::string> names_;
};

}  // namespace platform
