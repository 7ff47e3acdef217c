/*
 * Drives Execute through a real QFileDialog and checks the file name it leaves behind. Execute
 * blocks in the dialog's modal loop, so a test queues its action with whenOpen first; the action
 * accepts or rejects the dialog, which lets Execute return. Names cross an encoding border on the
 * way: GBK in SetFileName, SetFilter and FileName, UTF-8 on disk and in Qt. The last test swaps
 * the dialog for a function.
 */
#include "platform/filelist/TOpenDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

#include "common/Exception.h"
#include "common/gbk/Gbk.h"
#include "tests/support/TempDir.h"

namespace {

// The real dialog, on Qt's offscreen platform: each test acts on it once it
// is open, as the operator would.
class OpenDialog : public testing::Test {
 protected:
  void TearDown() override { platform::SetOpenDialogStandIn({}); }

  // Runs action on the file dialog once its loop has started.
  static void whenOpen(std::function<void(QFileDialog&)> action) {
    // A zero timer fires only when an event loop runs, here the one inside Execute. The action is
    // captured by value because whenOpen has returned by then; the tests' own lambdas may refer to
    // locals, which live until Execute is done.
    QTimer::singleShot(0, [action] {
      auto* open = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (open == nullptr) {
        ADD_FAILURE() << "no file dialog is open";
        return;
      }
      action(*open);
    });
  }

  // The GBK path of a file written under its UTF-8 name.
  std::string file(const std::string& utf8Name) const {
    return gbk::fromDiskPath(dir.write(utf8Name, "x").string());
  }

  TempDir dir;
  platform::TOpenDialog dialog{nullptr};
};

TEST_F(OpenDialog, ShowsTheMaskAsItsFilterAndOpensOnTheLastChosenFile) {
  const std::string chosen = file("车牌.jpg");
  dialog.SetFilter("\xB3\xB5*.jpg");  // 车*.jpg
  dialog.SetFileName(chosen);
  QStringList filters, selected;
  whenOpen([&](QFileDialog& open) {
    filters = open.nameFilters();
    selected = open.selectedFiles();
    // QFileDialog makes accept protected while QDialog has it public; the call is virtual, so the
    // file dialog's own accept still runs.
    static_cast<QDialog&>(open).accept();  // the Open button
  });
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(filters, QStringList{QString::fromUtf8("车*.jpg")});
  EXPECT_EQ(selected, QStringList{QString::fromStdString((dir.path() / "车牌.jpg").string())});
  EXPECT_EQ(dialog.FileName(), chosen);
}

TEST_F(OpenDialog, GivesTheChosenFileAsGbkAndKeepsTheNameOnCancel) {
  const std::string first = file("a.jpg");
  const std::string chosen = file("文件夹/粤B.jpg");
  dialog.SetFilter("*.jpg");
  dialog.SetFileName(first);
  whenOpen([&](QFileDialog& open) {
    open.selectFile(QString::fromStdString((dir.path() / "文件夹/粤B.jpg").string()));
    static_cast<QDialog&>(open).accept();  // the Open button
  });
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.FileName(), chosen);
  // The literal is split before B because a hex escape takes every hex digit that follows, and B
  // is one.
  EXPECT_EQ(chosen, gbk::fromUtf8(dir.path().string()) + "/\xCE\xC4\xBC\xFE\xBC\xD0/\xD4\xC1" "B.jpg");

  whenOpen([](QFileDialog& open) { open.reject(); });
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialog.FileName(), chosen);
}

// Neither ö nor the car has a GBK code, so each appears as one question mark in the message:
// K?ln?.
TEST_F(OpenDialog, RefusesAFileInAFolderThatGbkCannotNameAndKeepsTheName) {
  const std::string before = file("a.jpg");
  dir.write("Köln🚗/ok.jpg", "x");
  dialog.SetFileName(before);
  whenOpen([&](QFileDialog& open) {
    open.selectFile(QString::fromStdString((dir.path() / "Köln🚗/ok.jpg").string()));
    static_cast<QDialog&>(open).accept();
  });
  try {
    dialog.Execute();
    ADD_FAILURE() << "accepted";
  } catch (const common::Exception& e) {
    EXPECT_EQ(e.what(), "Cannot list the folder \"" + dir.path().string() +
                            "/K?ln?\": name not representable in GBK");
  }
  EXPECT_EQ(dialog.FileName(), before);
}

TEST_F(OpenDialog, StandInTakesThePlaceOfTheDialog) {
  std::vector<std::pair<std::string, std::string>> opened;
  platform::SetOpenDialogStandIn([&](const std::string& filter, const std::string& name) {
    opened.emplace_back(filter, name);
    return std::optional<std::string>("/images/\xB3\xB5.jpg");
  });
  dialog.SetFilter("*.bmp");
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.FileName(), "/images/\xB3\xB5.jpg");
  // The second string is empty because no name was set before Execute.
  EXPECT_EQ(opened, (std::vector<std::pair<std::string, std::string>>{{"*.bmp", ""}}));
}

}  // namespace
