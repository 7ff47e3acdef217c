/*
 * Checks the window as it stands after creation: layout, captions, fonts, the mode buttons and
 * their keyboard order, the engine's initialisation from the settings file, and the release on
 * closing. Tests that depend on the current directory or on SetInfo.Ini prepare them first,
 * because the window reads them while it is created. Tests of visibility, focus and closing also
 * show the window and wait for it to be exposed. The recorded engine calls tell which prefix was
 * read and that initialisation and release each happen once.
 */
#include <QFontInfo>
#include <QImage>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <vector>

#include "common/gbk/Gbk.h"
#include "tests/ui/WindowFixture.h"

namespace {

// The bounds are relative to the control's parent, and the pointer is good only while the window
// it came from lives.
struct Placement {
  const char* name;
  const QWidget* control;
  QRect bounds;
};

// Coordinates are those within the parent, so some are negative. Image1 leaves a border of one
// pixel in Panel1: 1 + 559 + 1 = 561 across and 1 + 471 + 1 = 473 down.
std::vector<Placement> placementsOf(const TForm1& w) {
  return {
      {"Panel1", w.Panel1, {0, 56, 561, 473}},
      {"GroupBox1", w.GroupBox1, {568, 56, 345, 145}},
      {"FileListBox1", w.FileListBox1, {567, 208, 346, 321}},
      {"Panel2", w.Panel2, {8, 8, 905, 41}},
      {"Image1", w.Image1, {1, 1, 559, 471}},
      {"Label3", w.Label3, {5, 69, 84, 13}},
      {"Panel3", w.Panel3, {97, 63, 232, 25}},
      {"Button4", w.Button4, {226, 18, 103, 25}},
      {"Panel6", w.Panel6, {3, 102, 334, 26}},
      {"RadioButton1", w.RadioButton1, {27, 46, 149, 17}},
      {"RadioButton2", w.RadioButton2, {-29, 46, 150, 17}},
      {"RadioButton3", w.RadioButton3, {8, 7, 142, 17}},
      {"RadioButton4", w.RadioButton4, {158, 7, 144, 17}},
      {"RadioButton5", w.RadioButton5, {312, 6, 185, 17}},
      {"RadioButton6", w.RadioButton6, {-13, 54, 128, 17}},
      {"RadioButton7", w.RadioButton7, {178, 56, 96, 8}},
      {"RadioButton8", w.RadioButton8, {147, 54, 158, 17}},
      {"RadioButton9", w.RadioButton9, {280, 48, 153, 17}},
      {"RadioButton10", w.RadioButton10, {416, 48, 84, 17}},
      {"Panel4", w.Panel4, {507, 4, 393, 32}},
  };
}

// QFontInfo reports the font that was actually matched, where the control's own font would only
// repeat the name asked for.
std::string family(const QWidget* control) {
  return QFontInfo(control->font()).family().toStdString();
}

TForm1* shown(TForm1& window) {
  window.show();
  // ASSERT_TRUE cannot be used in a function that returns a value, so a window that is not exposed
  // in time is recorded as a failure and the test goes on.
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  return &window;
}

TEST_F(WindowTest, EveryControlSitsAtItsPlaceInItsParent) {
  TForm1& window = createWindow();
  EXPECT_EQ(window.size(), QSize(923, 553));
  // Equal minimum and maximum sizes keep the window from being resized.
  EXPECT_EQ(window.minimumSize(), window.maximumSize());
  for (const Placement& p : placementsOf(window)) {
    SCOPED_TRACE(p.name);
    EXPECT_EQ(p.control->geometry(), p.bounds);
  }
  // Bounds alone would also match under a wrong parent, since they are relative to it.
  EXPECT_EQ(window.Image1->parentWidget(), window.Panel1);
  EXPECT_EQ(window.Panel3->parentWidget(), window.GroupBox1);
  EXPECT_EQ(window.Panel4->parentWidget(), window.Panel2);
  EXPECT_EQ(window.RadioButton7->parentWidget(), window.Panel2);
}

TEST_F(WindowTest, OnlyTheThirdToFifthModesCanBeSeenAndTheFourthIsChecked) {
  TForm1& window = *shown(createWindow());
  TRadioButton* buttons[] = {window.RadioButton1, window.RadioButton2, window.RadioButton3,
                             window.RadioButton4, window.RadioButton5, window.RadioButton6,
                             window.RadioButton7, window.RadioButton8, window.RadioButton9,
                             window.RadioButton10};
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i + 1);
    bool seen = i >= 2 && i <= 4;
    // A control can count as shown and still be clipped away by its parent: RadioButton7 starts at
    // 56 in Panel2, which is only 41 high. The visible region is empty in that case.
    EXPECT_EQ(!buttons[i]->visibleRegion().isEmpty(), seen);
    EXPECT_TRUE(buttons[i]->isEnabled());
    EXPECT_EQ(buttons[i]->Checked(), i == 3);
  }
  window.RadioButton7->SetChecked(true);  // a hidden button is still in the group
  EXPECT_FALSE(window.RadioButton4->Checked());
}

TEST_F(WindowTest, TextsAtStart) {
  TForm1& window = createWindow();
  EXPECT_EQ(window.Panel3->Caption(), "Panel3");
  EXPECT_EQ(window.Panel4->Caption(), "");
  EXPECT_EQ(window.Panel6->Caption(), "");
  EXPECT_EQ(window.GroupBox1->Caption(), "\xD1\xA1\xCF\xEE\xA3\xBA");  // 选项：
  EXPECT_EQ(window.Button4->Caption(), "\xD1\xA1\xD4\xF1......");       // 选择......
  EXPECT_EQ(window.Label3->Caption(), gbk::fromUtf8("识别图片路径："));
  // Caption() gives GBK bytes and text() the Unicode string, so the two checks together cover the
  // conversion in the control.
  EXPECT_EQ(window.RadioButton5->Caption(), gbk::fromUtf8("768*576上下二层的图片"));
  EXPECT_EQ(window.RadioButton5->text(), QString::fromUtf8("768*576上下二层的图片"));
  EXPECT_FALSE(window.Caption().empty());
}

// The expected families are those matched on the test machine; the test fails where these fonts
// are not installed.
TEST_F(WindowTest, FontsResolveToInstalledFontsOfTheirKind) {
  TForm1& window = createWindow();
  EXPECT_EQ(family(window.Panel4), "WenQuanYi Zen Hei");
  EXPECT_EQ(window.Panel4->font().pixelSize(), 21);
  EXPECT_EQ(family(window.Panel6), "Noto Serif CJK SC");
  EXPECT_EQ(window.Panel6->palette().color(QPalette::WindowText), QColor(0, 255, 0));
  EXPECT_EQ(family(window.RadioButton3), "Noto Serif CJK SC");
  EXPECT_EQ(window.RadioButton3->palette().color(QPalette::WindowText), QColor(255, 0, 0));
  EXPECT_EQ(family(window.Button4), "DejaVu Sans");
  EXPECT_EQ(window.Panel1->palette().color(QPalette::Window), QColor(0, 0, 0));
}

// How much darker than the background a grab of the control is, summed over
// its pixels: the ink of its text, of red on the button face.
long inkOf(QWidget& control) {
  const QImage grab = control.grab().toImage().convertToFormat(QImage::Format_RGB32);
  // The top right pixel stands for the background, so no text may reach that corner. Green is the
  // channel to compare, as pure red has none: on a background of 240 a fully red pixel adds 240,
  // and a lighter one adds 0.
  const int background = qGreen(grab.pixel(grab.width() - 1, 0));
  long ink = 0;
  for (int y = 0; y < grab.height(); ++y)
    for (int x = 0; x < grab.width(); ++x) ink += std::max(0, background - qGreen(grab.pixel(x, y)));
  return ink;
}

// The mode captions are drawn bold, by a face's own bold weight: fontconfig
// thickens a face that has none, which lays ink too but smears the strokes.
TEST_F(WindowTest, ModeCaptionsAreDrawnInABoldFace) {
  TForm1& window = createWindow();
  for (TRadioButton* button : {window.RadioButton3, window.RadioButton4, window.RadioButton5}) {
    const QFont boldFont = button->font();
    // The style name tells a real bold face from a thickened regular one, which the ink comparison
    // below could not do.
    EXPECT_EQ(QFontInfo(boldFont).styleName().toStdString(), "Bold")
        << QFontInfo(boldFont).family().toStdString();
    const long bold = inkOf(*button);
    QFont regularFont = boldFont;
    regularFont.setBold(false);
    button->setFont(regularFont);
    const long regular = inkOf(*button);
    // Bold must lay over a quarter more ink than regular: against 1000 it needs at least 1251.
    EXPECT_GT(bold, regular * 5 / 4) << button->Caption() << ": " << bold << " against " << regular;
  }
}

// Arrow keys move the focus, and the check, to the next or the previous
// button of the panel in tab order, the hidden ones included.
TEST_F(WindowTest, ArrowKeysCheckTheModesInTabOrder) {
  TForm1& window = *shown(createWindow());
  window.RadioButton4->setFocus();
  // Each step holds the key and the button expected after it, starting from button 4. Right and
  // Down go forward, Left and Up go back.
  const std::pair<Qt::Key, int> steps[] = {{Qt::Key_Right, 5}, {Qt::Key_Right, 6},
                                           {Qt::Key_Down, 7},  {Qt::Key_Left, 6},
                                           {Qt::Key_Up, 5},    {Qt::Key_Up, 4},
                                           {Qt::Key_Left, 3},  {Qt::Key_Left, 2}};
  auto buttonWhere = [&](auto holds) {
    for (int number = 1; number <= 10; ++number)
      if (holds(window.ModeButton(number))) return number;
    // Button numbers start at 1, so 0 means that no button matched and can equal no expected step.
    return 0;
  };
  std::vector<int> focused, checked, expected;
  for (const auto& [key, button] : steps) {
    // The key goes to whichever widget has the focus now, so each step starts where the one before
    // it ended.
    QTest::keyClick(window.focusWidget(), key);
    focused.push_back(buttonWhere([&](QWidget* b) { return b == window.focusWidget(); }));
    checked.push_back(buttonWhere([](TRadioButton* b) { return b->Checked(); }));
    expected.push_back(button);
  }
  EXPECT_EQ(focused, expected);
  EXPECT_EQ(checked, expected);
}

// The settings file decides the prefix the engine is initialised with.
struct PrefixCase {
  const char* name;
  std::optional<std::string> settings;  // none: no file
  std::string prefix;
};

class EngineInitialisation : public WindowTest,
                             public testing::WithParamInterface<PrefixCase> {};

TEST_P(EngineInitialisation, FirstAndOnceWithThePrefixAndTheFrameSize) {
  // The file must be there before the window is created, as the engine is initialised during
  // creation.
  if (GetParam().settings) dir.write("SetInfo.Ini", *GetParam().settings);
  createWindow();
  ASSERT_EQ(recording::functionsCalled(), std::vector<std::string>{"Delphi_InitGetPlate"});
  EXPECT_EQ(recording::calls()[0].text, GetParam().prefix);
  EXPECT_EQ(recording::calls()[0].numbers, (std::vector<int32_t>{768, 288}));
  // These are the numbers mode 10 passes to the engine. No case here sets them, so they are the
  // values used without settings.
  EXPECT_EQ(form->HighResSettings, (std::array<int32_t, 4>{918, 1100, 1600, 1330}));
  EXPECT_TRUE(errors.reports.empty());
}

// The default prefix D4 C1 stands in when the key or the file is missing, but a key with an empty
// value gives an empty prefix. Section and key match in any case, and quotes round the value are
// dropped. The binary case passes its length, 16, because the string would otherwise end at its
// first zero byte.
INSTANTIATE_TEST_SUITE_P(Settings, EngineInitialisation, testing::Values(
    PrefixCase{"no_file", std::nullopt, "\xD4\xC1"},
    PrefixCase{"value", "[system]\nHPHM1=\xB4\xA8\n", "\xB4\xA8"},
    PrefixCase{"any_case", "[SYSTEM]\nhPhM1=\xB4\xA8\n", "\xB4\xA8"},
    PrefixCase{"empty_value", "[system]\nHPHM1=\n", ""},
    PrefixCase{"quoted", "[system]\nHPHM1=\"\xB4\xA8\"\n", "\xB4\xA8"},
    PrefixCase{"no_key", "[system]\nOTHER=1\n", "\xD4\xC1"},
    PrefixCase{"binary", std::string("\x7F" "ELF\0\0\xFF\xFE[system\0", 16), "\xD4\xC1"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(WindowTest, SettingsFolderInPlaceOfTheFileGivesTheDefault) {
  // The name exists but cannot be read as a file, which must end in the default and not in a
  // failed start.
  std::filesystem::create_directory(dir.path() / "SetInfo.Ini");
  createWindow();
  EXPECT_EQ(recording::calls().at(0).text, "\xD4\xC1");
}

TEST_F(WindowTest, StartedInARemovedFolderInitialisesWithTheDefaultPrefix) {
  std::filesystem::create_directory(dir.path() / "gone");
  // The folder is entered while it still exists and removed afterwards, which leaves the process
  // in a current directory without a path.
  CurrentDirectory inGone(dir.path() / "gone");
  std::filesystem::remove(dir.path() / "gone");
  TForm1& window = createWindow();
  EXPECT_EQ(recording::calls().at(0).text, "\xD4\xC1");
  EXPECT_EQ(window.FileListBox1->Count(), 0);
  EXPECT_TRUE(errors.reports.empty());
}

// "Köln" has no GBK name; its lossy form "K?ln" is another folder here.
TEST_F(WindowTest, StartedInAFolderGbkCannotNameReadsItsSettingsAndListsNoOtherFolder) {
  std::filesystem::create_directory(dir.path() / "K\xC3\xB6ln");
  std::filesystem::create_directory(dir.path() / "K?ln");
  dir.write("K\xC3\xB6ln/SetInfo.Ini", "[system]\nHPHM1=\xB4\xA8\n");
  dir.write("K?ln/SetInfo.Ini", "[system]\nHPHM1=X\n");
  // Going by the lossy name would show twice: as the prefix X and as one listed file.
  dir.write("K?ln/other.bmp", "");
  CurrentDirectory inKoeln(dir.path() / "K\xC3\xB6ln");
  TForm1& window = createWindow();
  EXPECT_EQ(recording::calls().at(0).text, "\xB4\xA8");
  EXPECT_EQ(window.FileListBox1->Count(), 0);
  EXPECT_TRUE(errors.reports.empty());
}

TEST_F(WindowTest, SettingsBesideTheProgramAreNotRead) {
  auto beside = std::filesystem::canonical("/proc/self/exe").parent_path() / "SetInfo.Ini";
  // The temporary stream is closed at the end of this statement, so the text is in the file before
  // the window is created.
  std::ofstream(beside) << "[system]\nHPHM1=X\n";
  createWindow();
  std::filesystem::remove(beside);
  EXPECT_EQ(recording::calls().at(0).text, "\xD4\xC1");
}

TEST_F(WindowTest, CloseReleasesOnceAndFreesTheEngineLast) {
  TForm1& window = *shown(createWindow());
  ASSERT_NE(window.ResultBuffer, nullptr);
  EXPECT_TRUE(window.close());
  EXPECT_EQ(window.ResultBuffer, nullptr);
  // Starts as false so that the true checked below can only come from the handler.
  bool canClose = false;
  window.FormCloseQuery(&window, canClose);  // a second close request
  EXPECT_TRUE(canClose);
  window.FileListBox1->OnClick();  // a click after the release leaves the engine alone
  // One release in the list proves that neither the second close request nor the click reached the
  // engine again.
  EXPECT_EQ(recording::functionsCalled(),
            (std::vector<std::string>{"Delphi_InitGetPlate", "Delphi_FreeGetPlate"}));
}

TEST_F(WindowTest, ResultBufferStartsZeroFilled) {
  TForm1& window = createWindow();
  // ASSERT stops at the first byte that is not zero instead of reporting up to 500 failures.
  for (size_t i = 0; i < 500; ++i) ASSERT_EQ(window.ResultBuffer[i], '\0');
}

}  // namespace
