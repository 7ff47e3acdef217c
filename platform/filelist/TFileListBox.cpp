/*
 * Shows one folder's files that match a mask and remembers which disk name each row stands for. A
 * new mask or folder clears everything and lists the folder again; added names go straight into
 * the model, or wait in pending_ while an update is open and are merged when the outermost one
 * ends. Disk names are kept apart, keyed by GBK name, and are looked up when the selected file's
 * disk path is wanted. Mouse and keyboard events run the click handler, while selecting from code
 * does not.
 */
#include "platform/filelist/TFileListBox.h"

#include "common/Exception.h"
#include "common/gbk/Gbk.h"
#include "platform/dirsearch/DirectorySearch.h"
#include "platform/sysutils/SysUtils.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>

#include <unistd.h>

#include <climits>

namespace platform {
namespace {

// Gives every row the box's item height.
class FixedHeightDelegate : public QStyledItemDelegate {
 public:
  FixedHeightDelegate(const int& height, QObject* parent)
      : QStyledItemDelegate(parent), height_(height) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(height_);
    return size;
  }

 private:
  // Refers to the box's own itemHeight_, so a new height applies at the next layout without
  // telling the delegate.
  const int& height_;
};

std::string withoutTrailingSlashes(std::string folder) {
  // "/" is below every GBK trail byte, so a byte test is safe.
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

// The start-up folder: the current directory, or none (an empty listing)
// when the process has no current directory.
std::string startFolder() {
  try {
    return GetCurrentDir();
  } catch (const common::Exception&) {
    return {};
  }
}

std::string joined(const std::string& folder, const std::string& name) {
  // An empty folder gives the bare name, and the root gives "/a" rather than "//a".
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

}  // namespace

TFileListBox::TFileListBox(QWidget* parent)
    : QListView(parent), model_(this), directory_(startFolder()) {
  // The model is a member whose QObject parent is the box; members are destroyed before the base
  // class deletes its children, so it is not deleted twice.
  setModel(&model_);
  setItemDelegate(new FixedHeightDelegate(itemHeight_, this));
  setUniformItemSizes(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  fillOwnListing();
}

void TFileListBox::SetMask(const std::string& gbkMask) {
  mask_ = gbkMask;
  fillOwnListing();
}

bool TFileListBox::ApplyFilePath(const std::string& gbkFolder) {
  if (gbkFolder.empty()) return false;
  std::string folder =
      withoutTrailingSlashes(gbkFolder.front() == '/' ? gbkFolder : joined(directory_, gbkFolder));
  // A relative folder has been joined to directory_ by now: "b" under "/a" enters "/a/b". Members
  // change only after chdir succeeds, which keeps the old listing on failure.
  if (::chdir(gbk::toDiskPath(folder).c_str()) != 0) return false;
  directory_ = std::move(folder);
  fillOwnListing();
  return true;
}

void TFileListBox::fillOwnListing() {
  Clear();
  if (directory_.empty()) return;
  std::vector<std::string> names;
  for (TSearchRec& entry : FindFiles(joined(directory_, mask_), faNormal)) {
    // Indexing copies entry.Name as the key, so the name itself can still be moved on the next
    // line.
    diskNames_[entry.Name].push_back(std::move(entry.DiskName));
    names.push_back(std::move(entry.Name));
  }
  model_.Replace(std::move(names));
}

void TFileListBox::Clear() {
  // Names gathered in an open update are dropped too, but updateDepth_ stays, so later additions
  // go on being gathered.
  pending_.clear();
  diskNames_.clear();
  model_.Clear();
}

void TFileListBox::AddItem(const std::string& gbkName, const std::string& diskName) {
  // The disk name is recorded at once, even when the GBK name has to wait for EndUpdate.
  diskNames_[gbkName].push_back(diskName);
  AddItem(gbkName);
}

void TFileListBox::AddItem(const std::string& gbkName) {
  if (updateDepth_ > 0)
    pending_.push_back(gbkName);
  else
    model_.Insert(gbkName);
}

void TFileListBox::AddItems(std::vector<std::string> gbkNames) {
  if (updateDepth_ > 0)
    pending_.insert(pending_.end(), std::make_move_iterator(gbkNames.begin()),
                    std::make_move_iterator(gbkNames.end()));
  else
    insertSorted(std::move(gbkNames));
}

void TFileListBox::BeginUpdate() { ++updateDepth_; }

void TFileListBox::EndUpdate() {
  // An EndUpdate without a BeginUpdate is ignored, and in nested pairs only the outermost end
  // merges.
  if (updateDepth_ == 0 || --updateDepth_ > 0) return;
  insertSorted(std::move(pending_));
  // A moved-from vector has no guaranteed content, so it is emptied for the next update.
  pending_.clear();
}

// Merges the names in; the selected entry stays selected.
void TFileListBox::insertSorted(std::vector<std::string> gbkNames) {
  if (gbkNames.empty()) return;
  int selected = ItemIndex();
  // Merging resets the model, which loses the selection and shifts rows, so the entry is
  // remembered by a copy of its name and found again afterwards.
  std::string selectedName = selected >= 0 ? Item(selected) : std::string();
  model_.InsertMany(std::move(gbkNames));
  if (selected >= 0) SetItemIndex(model_.RowOf(selectedName));
}

int TFileListBox::Count() const { return model_.rowCount(); }

const std::string& TFileListBox::Item(int index) const {
  if (index < 0 || index >= Count())
    throw common::Exception("List index out of bounds (" + std::to_string(index) + ")");
  return model_.Names()[static_cast<size_t>(index)];
}

int TFileListBox::ItemIndex() const {
  QModelIndexList rows = selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.first().row();
}

void TFileListBox::SetItemIndex(int index) {
  // Any index out of range, -1 included, clears the selection instead of throwing.
  if (index < 0 || index >= Count()) {
    selectionModel()->clear();
    return;
  }
  QModelIndex row = model_.index(index);
  selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect);
  scrollTo(row);
}

std::string TFileListBox::FileName() const {
  int selected = ItemIndex();
  return selected >= 0 ? joined(directory_, Item(selected)) : std::string();
}

common::FilePath TFileListBox::FileOnDisk() const {
  const int selected = ItemIndex();
  if (selected < 0) return common::FilePath("", "");
  const std::string& name = Item(selected);
  // Equal names are adjacent in the sorted list, so counting those directly above picks the disk
  // name: if rows 3 and 4 are both "?.bmp" and row 4 is selected, the count is 1 and the second
  // disk name is taken.
  std::size_t sameNameAbove = 0;
  while (sameNameAbove < static_cast<std::size_t>(selected) &&
         Item(selected - 1 - static_cast<int>(sameNameAbove)) == name)
    ++sameNameAbove;
  const auto disk = diskNames_.find(name);
  // An entry added without a disk name falls back to resolving its GBK path.
  if (disk == diskNames_.end() || sameNameAbove >= disk->second.size()) return common::FilePath(FileName());
  return common::FilePath(FileName(), joined(gbk::toDiskPath(directory_), disk->second[sameNameAbove]));
}

void TFileListBox::SetItemHeight(int pixels) {
  itemHeight_ = pixels;
  // Makes the view ask the delegate for sizes again.
  scheduleDelayedItemsLayout();
}

void TFileListBox::runOnClick() {
  // Calling an empty std::function would throw, so an unset handler is skipped.
  if (OnClick) OnClick();
}

// A left press on an entry selects it and is one click; a press elsewhere
// changes nothing.
void TFileListBox::pressAt(QMouseEvent* event) {
  // Such a press takes the focus but never reaches QListView; a right press on an entry ends here
  // as well.
  if (event->button() != Qt::LeftButton || !indexAt(event->position().toPoint()).isValid()) {
    setFocus(Qt::MouseFocusReason);
    event->accept();
    return;
  }
  QListView::mousePressEvent(event);
  runOnClick();
}

void TFileListBox::mousePressEvent(QMouseEvent* event) { pressAt(event); }

// The second press of a double click is a click of its own.
void TFileListBox::mouseDoubleClickEvent(QMouseEvent* event) { pressAt(event); }

// Dragging with the button down moves the selection; each move is a click.
void TFileListBox::mouseMoveEvent(QMouseEvent* event) {
  // The row is compared before and after, so a move within the same entry runs nothing.
  int before = ItemIndex();
  QListView::mouseMoveEvent(event);
  if (ItemIndex() != before) runOnClick();
}

void TFileListBox::keyPressEvent(QKeyEvent* event) {
  int before = ItemIndex();
  // With nothing selected, the first move selects the first entry.
  if (before < 0) selectionModel()->clearCurrentIndex();
  QListView::keyPressEvent(event);
  // A key that leaves the same row selected is not a click.
  if (ItemIndex() != before) runOnClick();
}

// The operator cannot take the selection away (as with Ctrl+click); one
// entry, once selected, stays selected until another is.
QItemSelectionModel::SelectionFlags TFileListBox::selectionCommand(
    const QModelIndex& index, const QEvent* event) const {
  QItemSelectionModel::SelectionFlags command = QListView::selectionCommand(index, event);
  if (index.isValid() && (command & QItemSelectionModel::Deselect))
    return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
  return command;
}

}  // namespace platform
