/*
 * Exercises the file list box as a real Qt widget: its own listing of a folder, the sorted
 * entries, the GBK names and the clicks. ApplyFilePath moves both the box and the process's
 * current directory, so the base fixture saves that directory and puts it back around each test.
 * The click tests send Qt events to a shown box and compare the names its OnClick callback
 * recorded.
 */
#include "platform/filelist/TFileListBox.h"

#include "common/Exception.h"
#include "common/gbk/Gbk.h"
#include "tests/support/TempFolder.h"

#include <QTest>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

namespace {

using Names = std::vector<std::string>;

Names itemsOf(const platform::TFileListBox& box) {
  Names names;
  for (int i = 0; i < box.Count(); ++i) names.push_back(box.Item(i));
  return names;
}

// Reads the text through the model, as the view does when it paints, whereas Item gives the GBK
// bytes.
QString shownText(const platform::TFileListBox& box, int row) {
  return box.model()->data(box.model()->index(row, 0)).toString();
}

// Each test starts and ends in the same current directory.
class FileListBox : public testing::Test {
 protected:
  void SetUp() override { previous_ = std::filesystem::current_path(); }
  // Runs before the members are destroyed, so the process has already left the temporary folder
  // when that goes.
  void TearDown() override { std::filesystem::current_path(previous_); }

  static std::string currentDirectory() { return std::filesystem::current_path(); }

  fixture::TempFolder dir;

 private:
  std::filesystem::path previous_;
};

// A folder with a file of every kind that the box's own listing must sort
// out; created out of order.
class OwnListing : public FileListBox {
 protected:
  void SetUp() override {
    // The base must run first: it fills previous_, and TearDown would otherwise try to enter an
    // empty path and throw.
    FileListBox::SetUp();
    for (const char* name : {"c.bmp", "A.BMP", "b.Bmp", ".hidden.bmp", "photo.jpg"})
      dir.file(name);
    dir.file("readonly.bmp", 0444);
    dir.folder("folder.bmp");
  }
};

TEST_F(OwnListing, StartUpListsOrdinaryBmpFilesOfTheCurrentDirectorySorted) {
  std::filesystem::current_path(dir.path());
  platform::TFileListBox box(nullptr);
  EXPECT_EQ(box.Mask(), "*.bmp");
  EXPECT_EQ(box.Directory(), dir.path());
  EXPECT_EQ(itemsOf(box), (Names{"A.BMP", "b.Bmp", "c.bmp"}));
  EXPECT_EQ(box.ItemIndex(), -1);
  EXPECT_EQ(box.FileName(), "");
}

TEST_F(OwnListing, ApplyFilePathEntersTheFolderAndListsIt) {
  platform::TFileListBox box(nullptr);
  // Put in by hand so that the listing below shows that entering a folder replaces the old
  // entries.
  box.AddItem("stale.jpg");
  ASSERT_TRUE(box.ApplyFilePath(dir.path() + "/"));
  EXPECT_EQ(box.Directory(), dir.path());
  EXPECT_EQ(currentDirectory(), dir.path());
  EXPECT_EQ(itemsOf(box), (Names{"A.BMP", "b.Bmp", "c.bmp"}));
  box.SetItemIndex(1);
  EXPECT_EQ(box.FileName(), dir.path() + "/b.Bmp");
}

TEST_F(FileListBox, RelativeFolderIsTakenFromTheBoxsFolder) {
  dir.folder("sub");
  dir.file("sub/x.bmp");
  platform::TFileListBox box(nullptr);
  ASSERT_TRUE(box.ApplyFilePath(dir.path()));
  // Both closing slashes are dropped: Directory gives the path ending in "sub".
  ASSERT_TRUE(box.ApplyFilePath("sub//"));
  EXPECT_EQ(box.Directory(), dir / "sub");
  EXPECT_EQ(currentDirectory(), dir / "sub");
  EXPECT_EQ(itemsOf(box), Names{"x.bmp"});
}

TEST_F(FileListBox, FolderThatCannotBeEnteredChangesNothing) {
  dir.file("file.bmp");
  ASSERT_TRUE(std::filesystem::create_directory(dir / "going"));
  platform::TFileListBox box(nullptr);
  ASSERT_TRUE(box.ApplyFilePath(dir.path()));
  std::filesystem::remove(dir / "going");
  // In order: a missing folder without and with a closing slash, a plain file, a folder removed
  // since the box listed its parent, and an empty path.
  for (const std::string& folder :
       {dir / "missing", dir / "missing/", dir / "file.bmp", dir / "going", std::string()}) {
    EXPECT_FALSE(box.ApplyFilePath(folder)) << folder;
    EXPECT_EQ(box.Directory(), dir.path()) << folder;
    EXPECT_EQ(currentDirectory(), dir.path()) << folder;
    EXPECT_EQ(itemsOf(box), Names{"file.bmp"}) << folder;
  }
}

TEST_F(FileListBox, RootIsItsOwnFolderWithOneSlash) {
  platform::TFileListBox box(nullptr);
  ASSERT_TRUE(box.ApplyFilePath("/"));
  EXPECT_EQ(box.Directory(), "/");
  box.Clear();
  box.AddItem("x.bmp");
  box.SetItemIndex(0);
  // The root already ends in a slash, so the name is joined without a second one. No such file
  // need exist for this.
  EXPECT_EQ(box.FileName(), "/x.bmp");
}

TEST_F(FileListBox, EntriesStaySortedHoweverTheyAreAdded) {
  platform::TFileListBox box(nullptr);
  box.Clear();
  box.AddItem("c.jpg");
  box.AddItem("A.jpg");
  box.SetItemIndex(1);  // c.jpg
  box.AddItems({"\xB3\xB5.jpg", "b.jpg", "a.jpg"});
  box.BeginUpdate();
  box.AddItem("D.jpg");
  box.AddItem("..");
  // Two single entries and three from AddItems are in. "D.jpg" and ".." wait for EndUpdate, which
  // brings the count to seven.
  EXPECT_EQ(box.Count(), 5);  // gathered until EndUpdate
  box.EndUpdate();
  EXPECT_EQ(itemsOf(box), (Names{"..", "A.jpg", "a.jpg", "b.jpg", "c.jpg", "D.jpg", "\xB3\xB5.jpg"}));
  // The entry has moved from row 1 to row 4, and the selected index has to move with it.
  EXPECT_EQ(box.Item(box.ItemIndex()), "c.jpg");  // the selection follows its entry
  box.Clear();
  EXPECT_EQ(box.Count(), 0);
  EXPECT_EQ(box.FileName(), "");
}

TEST_F(FileListBox, IndexOutOfRangeIsAnError) {
  platform::TFileListBox box(nullptr);
  box.Clear();
  box.AddItem("a.jpg");
  EXPECT_THROW(box.Item(1), common::Exception);
  EXPECT_THROW(box.Item(-1), common::Exception);
}

// One name in three forms: UTF-8 on disk, GBK in Item and FileName, and Unicode in the text shown.
TEST_F(FileListBox, ChineseNameShowsItsCharactersAndGivesItsPathInGbk) {
  dir.file("车牌.bmp");
  platform::TFileListBox box(nullptr);
  ASSERT_TRUE(box.ApplyFilePath(dir.path()));
  ASSERT_EQ(itemsOf(box), Names{"\xB3\xB5\xC5\xC6.bmp"});
  EXPECT_EQ(shownText(box, 0), QString::fromUtf8("车牌.bmp"));
  box.SetItemIndex(0);
  EXPECT_EQ(box.FileName(), dir.path() + "/\xB3\xB5\xC5\xC6.bmp");
}

TEST_F(FileListBox, GbkNamedFileOnDiskListsAsItsBytesAndOpens) {
  dir.file("\xB3\xB5\xC5\xC6.bmp");
  platform::TFileListBox box(nullptr);
  ASSERT_TRUE(box.ApplyFilePath(dir.path()));
  ASSERT_EQ(itemsOf(box), Names{"\xB3\xB5\xC5\xC6.bmp"});
  EXPECT_EQ(shownText(box, 0), QString::fromUtf8("车牌.bmp"));
  box.SetItemIndex(0);
  // toDiskPath must give back the raw bytes here and not a UTF-8 spelling, since no file has that
  // name.
  int fd = ::open(gbk::toDiskPath(box.FileName()).c_str(), O_RDONLY);
  EXPECT_GE(fd, 0);
  if (fd >= 0) ::close(fd);
}

TEST_F(FileListBox, FolderGivenInGbkIsEntered) {
  dir.folder("图片");
  dir.file("图片/a.bmp");
  platform::TFileListBox box(nullptr);
  ASSERT_TRUE(box.ApplyFilePath(dir.path() + "/\xCD\xBC\xC6\xAC"));
  EXPECT_EQ(box.Directory(), dir.path() + "/\xCD\xBC\xC6\xAC");
  EXPECT_EQ(itemsOf(box), Names{"a.bmp"});
}

TEST_F(FileListBox, RowsHaveTheItemHeight) {
  platform::TFileListBox box(nullptr);
  box.Clear();
  box.AddItems({"a.jpg", "b.jpg"});
  box.resize(200, 100);
  box.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
  EXPECT_EQ(box.visualRect(box.model()->index(1, 0)).height(), 13);
  box.SetItemHeight(20);
  // Lets pending events run, so that a layout put off by the new height is done before the row is
  // measured.
  QTest::qWait(0);
  EXPECT_EQ(box.ItemHeight(), 20);
  EXPECT_EQ(box.visualRect(box.model()->index(1, 0)).top(), 20);
}

// A shown box of five entries that counts its clicks.
class Clicks : public FileListBox {
 protected:
  void SetUp() override {
    FileListBox::SetUp();
    // The box lists the current directory when it is constructed, before this runs, so whatever it
    // found there is removed.
    box.Clear();
    box.AddItems({"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"});
    // Item throws for -1, so the callback also requires the selection to be in place by the time
    // OnClick runs.
    box.OnClick = [this] {
      ++clicks;
      clickedNames.push_back(box.Item(box.ItemIndex()));
    };
    box.resize(200, 200);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
  }
  // In viewport coordinates, which is why the mouse events go to box.viewport(). The rows need a
  // layout first, so the box must be shown.
  QPoint centreOf(int row) { return box.visualRect(box.model()->index(row, 0)).center(); }

  platform::TFileListBox box{nullptr};
  int clicks = 0;
  Names clickedNames;
};

TEST_F(Clicks, EachMouseClickOnAnEntryRunsOnClickOnce) {
  QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, centreOf(1));
  EXPECT_EQ(clicks, 1);
  QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, centreOf(1));  // already selected
  EXPECT_EQ(clicks, 2);
  QTest::mouseClick(box.viewport(), Qt::LeftButton, Qt::ControlModifier, centreOf(1));
  EXPECT_EQ(clicks, 3);
  EXPECT_EQ(box.ItemIndex(), 1);  // Ctrl+click does not take the selection away
  QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, centreOf(3));
  EXPECT_EQ(clickedNames, (Names{"b.jpg", "b.jpg", "b.jpg", "d.jpg"}));
  EXPECT_EQ(box.FileName(), box.Directory() + "/d.jpg");
}

// A double click arrives as a press and release, then a double-click event.
TEST_F(Clicks, DoubleClickIsTwoClicks) {
  QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, centreOf(2));
  QTest::mouseDClick(box.viewport(), Qt::LeftButton, {}, centreOf(2));
  EXPECT_EQ(clickedNames, (Names{"c.jpg", "c.jpg"}));
}

// The press on row 1 counts once and the move onto row 3 once more. The move by one pixel stays on
// the same entry, and the release adds nothing.
TEST_F(Clicks, DraggingTheSelectionRunsOnClickForEachMove) {
  QTest::mousePress(box.viewport(), Qt::LeftButton, {}, centreOf(1));
  QTest::mouseMove(box.viewport(), centreOf(3));
  QTest::mouseMove(box.viewport(), centreOf(3) + QPoint(1, 0));  // same entry
  QTest::mouseRelease(box.viewport(), Qt::LeftButton, {}, centreOf(3));
  EXPECT_EQ(clickedNames, (Names{"b.jpg", "d.jpg"}));
}

TEST_F(Clicks, ClickBesideTheEntriesOrWithAnotherButtonChangesNothing) {
  box.SetItemIndex(2);
  // Five rows of 13 pixels, the default height, end at 65, so y = 190 lies below the entries but
  // still inside the box of 200.
  QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, QPoint(10, 190));
  QTest::mouseClick(box.viewport(), Qt::RightButton, {}, centreOf(0));
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(box.ItemIndex(), 2);
}

// Five keys give four clicks, because Down on the last entry moves nothing. Up then goes from
// e.jpg to d.jpg.
TEST_F(Clicks, EachKeyboardMoveOfTheSelectionRunsOnClickOnce) {
  QTest::keyClick(&box, Qt::Key_Down);  // nothing selected: the first entry
  QTest::keyClick(&box, Qt::Key_Down);
  QTest::keyClick(&box, Qt::Key_End);
  QTest::keyClick(&box, Qt::Key_Down);  // already at the end: no move
  QTest::keyClick(&box, Qt::Key_Up);
  EXPECT_EQ(clickedNames, (Names{"a.jpg", "b.jpg", "e.jpg", "d.jpg"}));
}

TEST_F(Clicks, SelectingFromCodeRunsNoClick) {
  box.SetItemIndex(3);
  // "0.jpg" sorts before the others and pushes the selected entry from row 3 to row 4, which must
  // not count as a click either.
  box.AddItems({"0.jpg"});
  EXPECT_EQ(clicks, 0);
}

}  // namespace
