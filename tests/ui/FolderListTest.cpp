#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <set>
#include <sys/stat.h>

#include "common/gbk/Gbk.h"
#include "platform/Text.h"
#include "tests/support/BmpFixture.h"
#include "tests/support/FilePermissionsApply.h"
#include "tests/ui/WindowFixture.h"

namespace {

std::string asText(const fixture::Bytes& bytes) { return {bytes.begin(), bytes.end()}; }

namespace fs = std::filesystem;

// A control's text as it is shown (and read out by a screen reader).
std::string shown(QWidget* control) {
  return QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name).toStdString();
}

class FolderList : public WindowTest {
 protected:
  void TearDown() override { platform::SetOpenDialogStandIn({}); }

  // The dialog chooses this file (a disk path), or cancels with nullopt;
  // whileOpen runs before it closes.
  void choose(std::optional<fs::path> file, std::function<void()> whileOpen = {}) {
    platform::SetOpenDialogStandIn([this, file, whileOpen](const std::string& filter,
                                                           const std::string& filled) {
      filters.push_back(filter);
      filledNames.push_back(filled);
      if (whileOpen) whileOpen();
      return file ? std::optional(file->string()) : std::nullopt;
    });
  }

  std::vector<std::string> listed(const TForm1& window) const {
    std::vector<std::string> names;
    for (int i = 0; i < window.FileListBox1->Count(); ++i)
      names.push_back(window.FileListBox1->Item(i));
    return names;
  }

  std::vector<std::string> filters, filledNames;
};

TEST_F(FolderList, ListsTheChosenFilesFolderByTheCheckedModesMask) {
  dir.write("pics/b.JPG", "x");
  dir.write("pics/a.jpg", "x");
  dir.write("pics/c.png", "x");
  TForm1& window = createWindow();
  window.RadioButton5->SetChecked(true);
  choose(dir.path() / "pics" / "c.png");
  window.Button4->click();
  EXPECT_EQ(filters, std::vector<std::string>{"*.jpg"});
  EXPECT_EQ(listed(window), (std::vector<std::string>{"a.jpg", "b.JPG"}));
  EXPECT_EQ(window.Panel3->Caption(), gbk::fromDiskName((dir.path() / "pics").string()) + "/");
  EXPECT_TRUE(errors.reports.empty());
}

TEST_F(FolderList, EveryModeFiltersTheDialogByItsMask) {
  TForm1& window = createWindow();
  choose(std::nullopt);
  for (int button = 1; button <= 10; ++button) {
    window.ModeButton(button)->SetChecked(true);
    window.Button4->click();
  }
  EXPECT_EQ(filters, (std::vector<std::string>{"*.*", "*.JPG", "*.bmp", "*.*", "*.jpg", "*.jpg",
                                               "*.png", "*.bmp", "*.jpg", "*.jpg"}));
}

TEST_F(FolderList, CancelLeavesAnEmptyListAndThePanelAsItWas) {
  dir.write("a.bmp", "x");
  TForm1& window = createWindow();
  choose(dir.path() / "a.bmp");
  window.Button4->click();
  std::string folder = window.Panel3->Caption();
  ASSERT_EQ(window.FileListBox1->Count(), 3);  // ".", ".." and the file
  choose(std::nullopt);
  window.Button4->click();
  EXPECT_EQ(window.FileListBox1->Count(), 0);
  EXPECT_EQ(window.Panel3->Caption(), folder);
}

TEST_F(FolderList, EveryFileListShowsDotsFoldersAndHiddenNamesBare) {
  dir.write("shots/.hidden", "x");
  dir.write("shots/car.jpg/inside", "x");  // a folder named like a picture
  dir.write("shots/noext", "x");
  TForm1& window = createWindow();
  choose(dir.path() / "shots" / "noext");
  window.Button4->click();
  EXPECT_EQ(listed(window),
            (std::vector<std::string>{".", "..", ".hidden", "car.jpg", "noext"}));

  window.RadioButton5->SetChecked(true);
  window.Button4->click();
  EXPECT_EQ(listed(window), std::vector<std::string>{"car.jpg"});
}

TEST_F(FolderList, DialogOpensWithTheLastChosenName) {
  dir.write("a.jpg", "x");
  TForm1& window = createWindow();
  choose(dir.path() / "a.jpg");
  window.Button4->click();
  window.Button4->click();
  ASSERT_EQ(filledNames.size(), 2u);
  EXPECT_EQ(filledNames[0], "");
  EXPECT_EQ(filledNames[1], gbk::fromDiskName((dir.path() / "a.jpg").string()));
}

TEST_F(FolderList, ListKeepsItsEntriesWhenTheModeChangesAndTheClickRunsTheNewMode) {
  dir.write("a.jpg", "x");
  dir.write("b.png", "x");
  TForm1& window = createWindow();
  choose(dir.path() / "a.jpg");
  window.Button4->click();
  window.RadioButton5->SetChecked(true);
  EXPECT_EQ(listed(window), (std::vector<std::string>{".", "..", "a.jpg", "b.png"}));
  window.FileListBox1->SetItemIndex(3);
  window.FileListBox1->OnClick();
  ASSERT_EQ(recording::calls().size(), 2u);
  EXPECT_EQ(recording::calls()[1].numbers, std::vector<int32_t>{5});
  EXPECT_EQ(recording::calls()[1].text, gbk::fromDiskName((dir.path() / "b.png").string()));
}

// Each entry opens by its name as the folder gave it, while the list shows
// the GBK form: two names GBK cannot hold both show as "?.bmp", each opens
// its own file. The engine is handed a path as GBK text, so such a name
// cannot reach it; the run says so.
TEST_F(FolderList, NamesListAsTheirCharactersAndOpenAsOnDisk) {
  const std::string frame = asText(fixture::bgr24(768, 288));
  dir.write("车牌.bmp", frame);                                 // UTF-8 on disk
  dir.write("\xD4\xC1" "A.bmp", frame);                         // legacy GBK bytes on disk
  dir.write("\xEA\xB0\x80.bmp", asText(fixture::bgr24(800, 300)));  // Hangul, not in GBK
  dir.write("\xEA\xB0\x81.bmp", asText(fixture::bgr24(801, 300)));
  TForm1& window = createWindow();
  window.RadioButton3->SetChecked(true);
  choose(dir.path() / "车牌.bmp");
  window.Button4->click();
  ASSERT_EQ(listed(window), (std::vector<std::string>{"?.bmp", "?.bmp", "\xB3\xB5\xC5\xC6.bmp",
                                                      "\xD4\xC1" "A.bmp"}));
  EXPECT_EQ(window.FileListBox1->model()->index(2, 0).data().toString(),
            QString::fromUtf8("车牌.bmp"));

  std::set<int> widths;
  for (int row = 0; row < 4; ++row) {  // the engine gets the pixels, the picture shows
    window.FileListBox1->SetItemIndex(row);
    window.FileListBox1->OnClick();
    EXPECT_EQ(recording::calls().back().function, "Delphi_RunPlate");
    widths.insert(window.Image1->Picture().Width());
  }
  EXPECT_EQ(widths, (std::set<int>{768, 800, 801}));
  EXPECT_TRUE(errors.reports.empty());

  window.RadioButton4->SetChecked(true);
  const size_t callsBefore = recording::calls().size();
  window.FileListBox1->SetItemIndex(0);
  window.FileListBox1->OnClick();
  EXPECT_EQ(recording::calls().size(), callsBefore);
  ASSERT_EQ(errors.reports.size(), 1u);
  EXPECT_NE(errors.reports[0].message.find("?.bmp\" to the engine: name not representable in GBK"),
            std::string::npos)
      << errors.reports[0].message;
  window.FileListBox1->SetItemIndex(3);
  window.FileListBox1->OnClick();
  EXPECT_EQ(recording::calls().back().text, gbk::fromDiskName(dir.path().string()) + "/\xD4\xC1" "A.bmp");
  EXPECT_EQ(errors.reports.size(), 1u);
}

// The list box would be pointed at the folder's GBK path, which leads
// nowhere when GBK cannot hold a character of it; a file name GBK cannot hold
// is no hindrance, only the folder is used.
TEST_F(FolderList, FolderThatGbkCannotNameIsReportedAndNotListed) {
  TForm1& window = createWindow();
  choose(dir.write("good/a.jpg", "x"));
  window.Button4->click();
  const std::string folder = window.Panel3->Caption();
  dir.write("Köln🚗/ok.jpg", "x");
  choose(dir.path() / "Köln🚗" / "ok.jpg");
  window.Button4->click();
  EXPECT_EQ(window.FileListBox1->Count(), 0);
  EXPECT_EQ(window.Panel3->Caption(), folder);
  ASSERT_EQ(errors.reports.size(), 1u);
  EXPECT_EQ(errors.reports[0].message, "Cannot list the folder \"" + dir.path().string() +
                                           "/K?ln?\": name not representable in GBK.");

  choose(dir.write("Köln🚗.jpg", "x"));
  window.Button4->click();
  EXPECT_EQ(listed(window), (std::vector<std::string>{".", "..", "good", "K?ln?", "K?ln?.jpg"}));
  EXPECT_EQ(errors.reports.size(), 1u);
}

// The file dialog does not show a folder named in legacy GBK bytes, so the
// operator types its name, which the dialog hands back in UTF-8.
TEST_F(FolderList, LegacyGbkFolderTypedInUtf8IsListed) {
  TForm1& window = createWindow();
  dir.write("\xB4\xA8/a.jpg", "x");  // 川 in GBK
  choose(dir.path() / "川" / "a.jpg");
  window.Button4->click();
  EXPECT_EQ(window.Panel3->Caption(), gbk::fromDiskName(dir.path().string()) + "/\xB4\xA8/");
  EXPECT_EQ(listed(window), (std::vector<std::string>{".", "..", "a.jpg"}));
  EXPECT_TRUE(errors.reports.empty());
}

// Names are text, never markup: not in the folder panel, not in the error
// report's box.
TEST_F(FolderList, NamesThatLookLikeMarkupShowAsTheyAre) {
  dir.write("x<b>y/a.jpg", "x");
  dir.write("x<b>y/p<i>q.png", "");
  TForm1& window = createWindow();
  choose(dir.path() / "x<b>y" / "a.jpg");
  window.Button4->click();
  const std::string folder = dir.path().string() + "/x<b>y/";
  EXPECT_EQ(shown(window.Panel3), folder);

  platform::SetErrorReportHandler({});  // the real box
  std::string report;
  QTimer::singleShot(0, [&report] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return ADD_FAILURE() << "no message box is open";
    report = shown(box->findChild<QLabel*>("qt_msgbox_label"));
    box->accept();
  });
  const std::vector<std::string> names = listed(window);
  window.FileListBox1->SetItemIndex(
      static_cast<int>(std::find(names.begin(), names.end(), "p<i>q.png") - names.begin()));
  window.FileListBox1->OnClick();
  EXPECT_EQ(report, "PNG image \"" + folder + "p<i>q.png\" is not valid: Not a PNG file.");
}

struct BadFolderCase {
  const char* name;
  std::function<fs::path(const TempDir&)> prepare;  // returns the chosen file
  bool vanishesWhileTheDialogIsOpen = false;
};

class BadFolder : public FolderList, public testing::WithParamInterface<BadFolderCase> {};

// After a good folder, so that a list joined with the folder before shows.
TEST_P(BadFolder, GivesAnEmptyListWithoutAMessage) {
  TForm1& window = createWindow();
  choose(dir.write("good/a.jpg", "x"));
  window.Button4->click();
  ASSERT_GT(window.FileListBox1->Count(), 0);
  fs::path chosen = GetParam().prepare(dir);
  if (GetParam().vanishesWhileTheDialogIsOpen)
    choose(chosen, [chosen] { fs::remove_all(chosen.parent_path()); });
  else
    choose(chosen);
  {
    FilePermissionsApply asAnyUser;
    window.Button4->click();
  }
  EXPECT_EQ(window.FileListBox1->Count(), 0);
  EXPECT_EQ(window.Panel3->Caption(), gbk::fromDiskName(chosen.parent_path().string()) + "/");
  EXPECT_TRUE(errors.reports.empty());
  EXPECT_TRUE(window.isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Folders, BadFolder, testing::Values(
    BadFolderCase{"missing", [](const TempDir& d) { return d.path() / "none" / "a.jpg"; }},
    BadFolderCase{"missing_chinese",
                  [](const TempDir& d) { return d.path() / "新建" / "a.jpg"; }},
    BadFolderCase{"a_file", [](const TempDir& d) { return d.write("f", "x") / "a.jpg"; }},
    BadFolderCase{"readable_not_enterable",
                  [](const TempDir& d) {
                    const fs::path chosen = d.write("locked/a.jpg", "x");
                    fs::permissions(chosen.parent_path(), fs::perms::owner_read);
                    return chosen;
                  }},
    BadFolderCase{"vanishes", [](const TempDir& d) { return d.write("gone/a.jpg", "x"); },
                  true}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
