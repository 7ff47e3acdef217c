/*
 * Clicks a picture in the window's file list and checks what reaches the engine and what the
 * panels then show. The engine is a recording one: it keeps the arguments of its calls and gives
 * back the answer a test scripted before the click. A test puts one file in its folder, lists and
 * selects it, picks a mode if it needs another than the first, and clicks. Bitmaps that the
 * raw-pixel mode must refuse are covered at the end.
 */
#include <cstring>

#include "common/gbk/Gbk.h"
#include "platform/sysutils/TickCount.h"
#include "tests/support/BmpFixture.h"
#include "tests/ui/WindowFixture.h"

namespace {

std::string asText(const fixture::Bytes& bytes) { return {bytes.begin(), bytes.end()}; }

class RecognitionRun : public WindowTest {
 protected:
  // Lists one file of the test folder and selects it.
  TForm1& windowOn(const std::string& name, const std::string& bytes) {
    dir.write(name, bytes);
    TForm1& window = createWindow();
    window.FileListBox1->ApplyFilePath(gbk::fromDiskName(dir.path().string()));
    window.FileListBox1->Clear();
    window.FileListBox1->AddItem(gbk::fromDiskName(name));
    // Selecting must not start a run by itself; the tests count the calls made by their own
    // OnClick.
    window.FileListBox1->SetItemIndex(0);
    return window;
  }

  std::string pathOf(const std::string& name) const {
    return gbk::fromDiskName((dir.path() / name).string());
  }

  // The recognition calls made since the window was created.
  std::vector<recording::Call> runCalls() const {
    // Skips the engine's initialisation, recorded while the window is created, so a window must
    // exist before this is called.
    return {recording::calls().begin() + 1, recording::calls().end()};
  }

  const std::string frame = asText(fixture::bgr24(768, 288));
};

struct ModeCase {
  int button;
  const char* function;  // "" for no call
  std::vector<int32_t> numbers;
};

class EveryMode : public RecognitionRun, public testing::WithParamInterface<ModeCase> {};

TEST_P(EveryMode, MakesItsOneCallWithItsArguments) {
  TForm1& window = windowOn("plate.bmp", frame);
  window.ModeButton(GetParam().button)->SetChecked(true);
  window.FileListBox1->OnClick();

  auto calls = runCalls();
  if (std::string(GetParam().function).empty()) {
    EXPECT_TRUE(calls.empty());
    return;
  }
  ASSERT_EQ(calls.size(), 1u);
  const recording::Call& call = calls[0];
  EXPECT_EQ(call.function, GetParam().function);
  EXPECT_EQ(call.numbers, GetParam().numbers);
  EXPECT_TRUE(call.rectGiven);
  EXPECT_TRUE(call.resultGiven);
  // The raw-pixel mode hands over the frame itself, 288 rows of 768 * 3 bytes; the other modes
  // hand over the file's path.
  if (call.function == "Delphi_RunPlate")
    EXPECT_EQ(call.pixels.size(), 663552u);
  else
    EXPECT_EQ(call.text, pathOf("plate.bmp"));
}

INSTANTIATE_TEST_SUITE_P(Modes, EveryMode, testing::Values(
    ModeCase{1, "Delphi_GetPlateCarInfo", {108}},
    ModeCase{2, "Delphi_GetPlateCarInfo", {11}},
    ModeCase{3, "Delphi_RunPlate", {}},
    ModeCase{4, "Delphi_GetPlateCarInfo", {4}},
    ModeCase{5, "Delphi_GetPlateCarInfo", {5}},
    ModeCase{6, "Delphi_GetPlateCarInfo", {107}},
    ModeCase{7, "Delphi_GetPlateCarInfo", {12}},
    ModeCase{8, "", {}},
    ModeCase{9, "Delphi_GetPlateCarInfo", {100}},
    ModeCase{10, "Delphi_VTGetPlate", {918, 1100, 1600, 1330}}),
    [](const auto& param) { return "RadioButton" + std::to_string(param.param.button); });

TEST_F(RecognitionRun, EveryRunStartsEmptyAndZeroedAfterARunThatSetThem) {
  TForm1& window = windowOn("plate.bmp", frame);
  // The literal is split because a hex escape would take in B12345 as further hex digits. D4 C1 is
  // one GBK character, which the caption shows moved behind the rest.
  recording::answerWith({.text = "\xD4\xC1" "B12345", .top = 1, .left = 2, .bottom = 3, .right = 4});
  window.FileListBox1->OnClick();
  std::string coordinates = window.Panel6->Caption();
  EXPECT_EQ(coordinates, gbk::fromUtf8("坐标:TOP=1 Left=2 Bottom=3 Right=4"));
  EXPECT_EQ(window.Panel4->Caption(), "B12345\xD4\xC1" + gbk::fromUtf8(" 用时:0 ms 可信度:=0"));
  EXPECT_EQ(window.Caption(), "plate.bmp");

  recording::answerWith({});  // finds nothing this time
  window.FileListBox1->OnClick();
  // The values at entry show that buffer and rectangle are cleared before the engine is called. An
  // empty result blanks Panel4 but leaves the earlier coordinates in Panel6.
  const recording::Call& second = recording::calls().back();
  EXPECT_EQ(second.resultAtEntry, "");
  EXPECT_EQ(second.rectAtEntry, (std::array<uint16_t, 4>{0, 0, 0, 0}));
  EXPECT_EQ(window.Panel4->Caption(), "");
  EXPECT_EQ(window.Panel6->Caption(), coordinates);
}

TEST_F(RecognitionRun, CellTheEngineDoesNotWriteStaysZero) {
  TForm1& window = windowOn("plate.bmp", frame);
  recording::answerWith({.text = "AB", .top = 9, .left = 9, .bottom = 9, .right = 9});
  window.FileListBox1->OnClick();
  // Only Bottom is set here, so a 9 left in another cell would come from the first run. 65535 must
  // print unsigned, not as -1.
  recording::answerWith({.text = "AB", .bottom = 65535});
  window.FileListBox1->OnClick();
  EXPECT_EQ(window.Panel6->Caption(), gbk::fromUtf8("坐标:TOP=0 Left=0 Bottom=65535 Right=0"));
}

TEST_F(RecognitionRun, ResultWithoutNulIsReadWithinItsBuffer) {
  TForm1& window = windowOn("plate.bmp", frame);
  // The text fills the 500 bytes to the last, with no terminator to stop a reader.
  recording::answerWith({.text = std::string(500, 'A'), .terminate = false});
  window.FileListBox1->OnClick();
  EXPECT_EQ(window.Panel4->Caption(), std::string(500, 'A') + gbk::fromUtf8(" 用时:0 ms 可信度:=0"));
  recording::answerWith({.text = "AB"});
  window.FileListBox1->OnClick();  // emptied up to the buffer's end only
  EXPECT_EQ(recording::calls().back().resultAtEntry, "");
}

TEST_F(RecognitionRun, RawPixelsAreTimedAcrossAWrapOfTheCounter) {
  TForm1& window = windowOn("plate.bmp", frame);
  window.RadioButton3->SetChecked(true);
  // The first reading is the start and the second the end: 0x10 - 0xFFFFFFF0 wraps in 32 bits to
  // 0x20, which is 32 ms.
  uint32_t ticks[] = {0xFFFFFFF0u, 0x10u};
  int reading = 0;
  platform::SetTickSource([&] { return ticks[reading++ % 2]; });
  recording::answerWith({.text = "\xD4\xC1" "A1", .returnValue = -7});
  window.FileListBox1->OnClick();
  // The source refers to locals of this test, so it is replaced before they go out of scope.
  platform::SetTickSource({});
  EXPECT_EQ(window.Panel4->Caption(), "A1\xD4\xC1" + gbk::fromUtf8(" 用时:32 ms 可信度:=-7"));
}

TEST_F(RecognitionRun, RawPixelsAreTheBitmapBottomRowFirst) {
  TForm1& window = windowOn("plate.bmp", frame);
  window.RadioButton3->SetChecked(true);
  window.FileListBox1->OnClick();
  const auto& pixels = recording::calls().back().pixels;
  ASSERT_EQ(pixels.size(), 663552u);
  for (size_t row : {0u, 143u, 287u})
    for (int x : {0, 300, 767}) {
      // Buffer row 0 is picture row 287. For row 143 and x 300 the offset is 143 * 2304 + 900 =
      // 330372, holding the pixel at y 144, blue first.
      auto [blue, green, red] = fixture::pixelAt(x, static_cast<int>(287 - row));
      size_t at = row * 2304 + static_cast<size_t>(x) * 3;
      ASSERT_EQ(pixels[at], blue);
      ASSERT_EQ(pixels[at + 1], green);
      ASSERT_EQ(pixels[at + 2], red);
    }
}

struct RefusedCase {
  const char* name;
  std::string file;
  std::string message;
};

class RefusedBitmap : public RecognitionRun, public testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedBitmap, EndsTheRunBeforeTheEngineWithAMessage) {
  TForm1& window = windowOn("frame.bmp", GetParam().file);
  window.RadioButton3->SetChecked(true);
  window.FileListBox1->OnClick();
  EXPECT_TRUE(runCalls().empty());
  ASSERT_EQ(errors.reports.size(), 1u);
  EXPECT_EQ(errors.reports[0].message, GetParam().message);
  EXPECT_EQ(window.Caption(), "frame.bmp");
}

// The 320 x 240 file is both too short and too narrow, and the message about rows wins. The width
// message needs a file with enough rows, hence 767 x 288.
INSTANTIATE_TEST_SUITE_P(Files, RefusedBitmap, testing::Values(
    RefusedCase{"not_a_bitmap", "not a bitmap at all", "Bitmap image is not valid."},
    RefusedCase{"too_few_rows", asText(fixture::bgr24(768, 287)), "Scan line index out of range."},
    RefusedCase{"too_few_rows_and_narrow", asText(fixture::bgr24(320, 240)),
                "Scan line index out of range."},
    RefusedCase{"too_narrow", asText(fixture::bgr24(767, 288)),
                "Bitmap is 767 pixels wide; the recognition needs 768."}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
