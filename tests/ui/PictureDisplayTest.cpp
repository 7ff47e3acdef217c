/*
 * Drives the form the way a user would: a picture is written to the test folder, listed and
 * clicked, and then the picture control, the texts and the collected error reports are examined.
 * The engine's answers are set by the tests, so the result line can be checked apart from what
 * happens to the picture. Together the tests pin down which step comes first when a picture fails
 * to load or to decode.
 */
#include <QCoreApplication>
#include <QTest>

#include "common/gbk/Gbk.h"
#include "platform/bitmap/TBitmap.h"
#include "tests/support/BmpFixture.h"
#include "tests/support/JpegFixture.h"
#include "tests/ui/WindowFixture.h"

namespace {

using namespace fixture;

class PictureDisplay : public WindowTest {
 protected:
  // Lists the test folder and clicks the named entry.
  void click(TForm1& window, const std::string& name) {
    // The list is cleared after the path is set, so the named entry is the only one and index 0
    // must be it. OnClick is then called directly in place of a mouse click.
    window.FileListBox1->ApplyFilePath(gbk::fromDiskName(dir.path().string()));
    window.FileListBox1->Clear();
    window.FileListBox1->AddItem(name);
    window.FileListBox1->SetItemIndex(0);
    window.FileListBox1->OnClick();
  }

  static std::string bytes(const std::vector<unsigned char>& data) {
    return {data.begin(), data.end()};
  }

  // Hands out the picture's current graphic, which the picture keeps. Tests compare the pointer or
  // its type to see whether the graphic was replaced.
  const platform::TGraphic* graphic(TForm1& window) {
    return window.Image1->Picture().Graphic();
  }
};

TEST_F(PictureDisplay, ResultThenPictureByExtensionInAnyCase) {
  dir.write("car.JPEG", bytes(MakeJpeg(64, 48)));
  TForm1& window = createWindow();
  // The literal is split because a hex escape swallows every hex digit after it, so "B12345" would
  // run into \xC1. The two leading bytes are one GBK character, which the result line shows last.
  recording::answerWith({.text = "\xD4\xC1" "B12345", .top = 10, .left = 20, .bottom = 30, .right = 40});
  click(window, "car.JPEG");
  EXPECT_EQ(window.Caption(), "car.JPEG");
  EXPECT_EQ(window.Panel4->Caption(), "B12345\xD4\xC1" + gbk::fromUtf8(" 用时:0 ms 可信度:=0"));
  EXPECT_EQ(window.Panel6->Caption(), gbk::fromUtf8("坐标:TOP=10 Left=20 Bottom=30 Right=40"));
  EXPECT_EQ(window.Image1->Picture().Width(), 64);
  EXPECT_TRUE(errors.reports.empty());
}

TEST_F(PictureDisplay, UnknownExtensionKeepsThePictureAndReportsOnce) {
  dir.write("car.jpg", bytes(MakeJpeg(64, 48)));
  dir.write("notes.txt", "plate list");
  TForm1& window = createWindow();
  click(window, "car.jpg");
  const platform::TGraphic* before = graphic(window);
  recording::answerWith({.text = "AB"});
  click(window, "notes.txt");
  EXPECT_EQ(recording::calls().back().function, "Delphi_GetPlateCarInfo");  // still asked
  EXPECT_FALSE(window.Panel4->Caption().empty());  // the result shows before the picture fails
  ASSERT_EQ(errors.reports.size(), 1u);
  EXPECT_EQ(errors.reports[0].message, "Unknown picture file extension (.txt)");
  EXPECT_EQ(graphic(window), before);
}

TEST_F(PictureDisplay, PngRouteReplacesAJpegByAnEmptyBitmapBeforeItLoads) {
  dir.write("car.jpg", bytes(MakeJpeg(64, 48)));
  dir.write("broken.png", "not a png");
  TForm1& window = createWindow();
  click(window, "car.jpg");
  // The JPEG is already on show when the mode changes, so the next click has to exchange a graphic
  // of another type.
  window.RadioButton7->SetChecked(true);
  click(window, "broken.png");
  ASSERT_EQ(errors.reports.size(), 1u);
  EXPECT_NE(errors.reports[0].message.find("broken.png"), std::string::npos);
  // The cast succeeds only for a bitmap graphic. Being a bitmap without pixels shows that the JPEG
  // was dropped before the broken file was read.
  auto* bitmap = dynamic_cast<const platform::GraphicOf<platform::TBitmap>*>(graphic(window));
  ASSERT_NE(bitmap, nullptr);
  EXPECT_TRUE(window.Image1->Picture().Empty());
}

TEST_F(PictureDisplay, DamagedJpegShowsWhatWasDecodedAndReportsOnceAfterThePaint) {
  dir.write("damaged.jpg", bytes(DamageJpegEntropy(MakePhotoLikeJpeg(320, 240))));
  TForm1& window = createWindow();
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  click(window, "damaged.jpg");
  EXPECT_TRUE(errors.reports.empty());  // the load only reads the header
  window.Image1->repaint();
  EXPECT_TRUE(errors.reports.empty());  // never from inside the paint
  // The report waits in the event queue, so it arrives here and not during the repaint.
  QCoreApplication::processEvents();
  ASSERT_EQ(errors.reports.size(), 1u);
  EXPECT_EQ(errors.reports[0].message.rfind("JPEG error #", 0), 0u);
  // Painting the same picture again must not produce a second report.
  window.Image1->repaint();
  QCoreApplication::processEvents();
  EXPECT_EQ(errors.reports.size(), 1u);
  EXPECT_FALSE(window.Image1->Picture().Empty());
}

TEST_F(PictureDisplay, RawPixelModeReadsTheBitmapAgainForThePicture) {
  // This frame is larger than the 768 x 288 pixels the recognition takes. A picture width of 800
  // shows that the display uses the whole file and not the pixels passed to the engine.
  dir.write("frame.bmp", bytes(fixture::bgr24(800, 300)));
  TForm1& window = createWindow();
  window.RadioButton3->SetChecked(true);
  click(window, "frame.bmp");
  EXPECT_EQ(window.Image1->Picture().Width(), 800);
  EXPECT_TRUE(errors.reports.empty());
}

}  // namespace
