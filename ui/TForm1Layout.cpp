// The window's controls: where they sit, how they look and what they say.
#include <QWidget>

#include "common/gbk/Gbk.h"
#include "platform/Guard.h"
#include "ui/TForm1.h"

using platform::TBevelCut;
using platform::TColor;
using platform::TFont;

namespace {

const TFont kWindowFont{"MS Sans Serif", 11, TColor::clWindowText, false};
// The Chinese face names are converted during static initialisation, so gbk::fromUtf8 must not
// depend on anything that main sets up.
const TFont kModeFont{gbk::fromUtf8("宋体"), 14, TColor::clRed, true};
const TFont kRectangleFont{gbk::fromUtf8("宋体"), 13, TColor::clLime, false};
const TFont kResultFont{gbk::fromUtf8("黑体"), 21, TColor::clRed, false};

// An event handler as the controls call it: inside the error guard.
std::function<void()> guarded(std::function<void()> handler) {
  // The handler is moved into the returned closure, which then owns it for as long as the control
  // keeps the closure.
  return [handler = std::move(handler)] { platform::Guarded(handler); };
}

// The new button belongs to its parent widget, as usual in Qt, so callers keep the plain pointer
// and do not delete it.
TRadioButton* modeButton(QWidget* parent, int left, int top, int width, int height,
                         const char* utf8Caption, const TFont& font) {
  auto* button = new TRadioButton(parent);
  button->setGeometry(left, top, width, height);
  button->SetCaption(gbk::fromUtf8(utf8Caption));
  button->SetFont(font);
  return button;
}

}  // namespace

// Sets every control pointer the form declares, so it has to run before any handler uses one. A
// container is created before the controls placed in it, and each child's position is relative to
// its container, not to the window.
void TForm1::CreateControls() {
  SetCaption(gbk::fromUtf8("platebench 车牌识别测试台"));
  SetFixedBounds(49, 117, 923, 553);
  ApplyColor(*this, TColor::clBtnFace);
  ApplyFont(*this, kWindowFont);

  Panel1 = new TPanel(this);
  Panel1->setGeometry(0, 56, 561, 473);
  Panel1->SetBevelOuter(TBevelCut::bvLowered);
  Panel1->SetColor(TColor::clBlack);

  GroupBox1 = new TGroupBox(this);
  GroupBox1->setGeometry(568, 56, 345, 145);
  GroupBox1->SetCaption(gbk::fromUtf8("选项："));

  Label3 = new TLabel(GroupBox1);
  Label3->setGeometry(5, 69, 84, 13);
  Label3->SetCaption(gbk::fromUtf8("识别图片路径："));

  Panel3 = new TPanel(GroupBox1);
  Panel3->setGeometry(97, 63, 232, 25);
  Panel3->SetCaption("Panel3");
  Panel3->SetBevelOuter(TBevelCut::bvLowered);

  Button4 = new TButton(GroupBox1);
  Button4->setGeometry(226, 18, 103, 25);
  Button4->SetCaption(gbk::fromUtf8("选择......"));
  // The lambda reads Button4 through this when the click arrives, so the form must outlive the
  // button's clicks.
  Button4->OnClick = guarded([this] { Button4Click(Button4); });

  Panel6 = new TPanel(GroupBox1);
  Panel6->setGeometry(3, 102, 334, 26);
  Panel6->SetBevelOuter(TBevelCut::bvLowered);
  Panel6->SetColor(TColor::clBtnText);
  Panel6->SetFont(kRectangleFont);

  OpenDialog1 = new TOpenDialog(this);

  FileListBox1 = new TFileListBox(this);
  // The right edge, 567 + 346 = 913, matches those of GroupBox1 and Panel2, and the bottom, 208 +
  // 321 = 529, matches that of Panel1. Moving one of them means adjusting the others.
  FileListBox1->setGeometry(567, 208, 346, 321);
  FileListBox1->SetItemHeight(13);
  // A click on the list starts a recognition run, and whatever the run throws passes through the
  // guard.
  FileListBox1->OnClick = guarded([this] { s(FileListBox1); });

  Panel2 = new TPanel(this);
  Panel2->setGeometry(8, 8, 905, 41);
  Panel2->SetBevelOuter(TBevelCut::bvRaised);

  // Only the third to fifth buttons lie inside the panel's 41 pixels; the
  // others sit below it, clipped away whole, yet stay in the group.
  RadioButton1 = modeButton(Panel2, 27, 46, 149, 17, "识别1536*576图片", kModeFont);
  RadioButton2 = modeButton(Panel2, -29, 46, 150, 17, "384*2*288JPEG", kModeFont);
  RadioButton3 = modeButton(Panel2, 8, 7, 142, 17, "识别单张BMP图像", kModeFont);
  RadioButton4 = modeButton(Panel2, 158, 7, 144, 17, "识别单张JPG图片", kModeFont);
  RadioButton5 = modeButton(Panel2, 312, 6, 185, 17, "768*576上下二层的图片", kModeFont);
  RadioButton6 = modeButton(Panel2, -13, 54, 128, 17, "1536*576闯红灯图片", kWindowFont);
  RadioButton7 = modeButton(Panel2, 178, 56, 96, 8, "384*2*288PNG", kWindowFont);
  RadioButton8 = modeButton(Panel2, 147, 54, 158, 17, "识别单张车牌图像bmp", kWindowFont);
  RadioButton9 = modeButton(Panel2, 280, 48, 153, 17, "768*576闯红灯图像", kWindowFont);
  RadioButton10 = modeButton(Panel2, 416, 48, 84, 17, "高清图像", kWindowFont);
  // One mode is checked from the start, so the first click on the list already has a mode to run.
  RadioButton4->SetChecked(true);

  Panel4 = new TPanel(Panel2);
  // Starts at 507, clear of RadioButton5, which ends at 312 + 185 = 497, and ends at 900, inside
  // the 905 pixels of Panel2.
  Panel4->setGeometry(507, 4, 393, 32);
  Panel4->SetBevelOuter(TBevelCut::bvLowered);
  Panel4->SetColor(TColor::clBlack);
  Panel4->SetFont(kResultFont);

  Image1 = new TImage(Panel1);
  // One pixel smaller than Panel1 on each side, 559 by 471 inside 561 by 473, so the picture
  // leaves the panel's edge uncovered.
  Image1->setGeometry(1, 1, 559, 471);

  QWidget* tabOrder[] = {Button4, FileListBox1, RadioButton1, RadioButton2,
                         RadioButton3, RadioButton4, RadioButton5, RadioButton6,
                         RadioButton7, RadioButton8, RadioButton9, RadioButton10};
  // Each call places the second widget right after the first, so the pairs must run in list order:
  // Button4 to FileListBox1, then FileListBox1 to RadioButton1, 11 calls for the 12 entries. A
  // control added to the array at its place joins the chain without further changes.
  for (size_t i = 1; i < std::size(tabOrder); ++i)
    QWidget::setTabOrder(tabOrder[i - 1], tabOrder[i]);
}
