#include "ui/TForm1.h"

#include "common/gbk/Gbk.h"
#include "engine/EngineLimits.h"
#include "engine/OutPutDLL.h"
#include "platform/sysutils/SysUtils.h"
#include "platform/sysutils/TIniFile.h"

TForm1* Form1 = nullptr;

TForm1::TForm1() {
  CreateControls();
  OnCreate = [this] { FormCreate(this); };
  OnCloseQuery = [this](bool& canClose) { FormCloseQuery(this, canClose); };
}

TForm1::~TForm1() {
  if (Form1 == this) Form1 = nullptr;
}

void TForm1::FormCreate(QObject*) {
  HighResSettings = kHighResSettings;
  std::string prefix = gbk::fromUtf8("粤");
  std::string settingsPath = platform::FileInCurrentDir("SetInfo.Ini");
  if (platform::FileExists(settingsPath)) {
    platform::TIniFile settings(settingsPath);
    prefix = settings.ReadString("system", "HPHM1", prefix);
  }
  ResultBuffer = std::make_unique<char[]>(engine::kResultBufferSize);
  Delphi_InitGetPlate(prefix.c_str(), engine::kFrameWidth, engine::kFrameHeight);
}

void TForm1::FormCloseQuery(QObject*, bool& CanClose) {
  if (!released_) {
    released_ = true;
    ResultBuffer.reset();
    Delphi_FreeGetPlate();
  }
  CanClose = true;
}

TRadioButton* TForm1::ModeButton(int number) const {
  TRadioButton* const buttons[] = {RadioButton1, RadioButton2, RadioButton3, RadioButton4,
                                   RadioButton5, RadioButton6, RadioButton7, RadioButton8,
                                   RadioButton9, RadioButton10};
  return buttons[number - 1];
}
