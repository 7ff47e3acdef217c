// The recognition test window: its controls, the values it owns and its
// four event handlers.
#pragma once

#include <QObject>
#include <array>
#include <cstdint>
#include <memory>

#include "platform/controls/TButton.h"
#include "platform/controls/TForm.h"
#include "platform/controls/TGroupBox.h"
#include "platform/controls/TImage.h"
#include "platform/controls/TLabel.h"
#include "platform/controls/TPanel.h"
#include "platform/controls/TRadioButton.h"
#include "platform/filelist/TFileListBox.h"
#include "platform/filelist/TOpenDialog.h"
#include "recognition/RecognitionMode.h"
#include "ui/ResultText.h"

using platform::TButton;
using platform::TFileListBox;
using platform::TGroupBox;
using platform::TImage;
using platform::TLabel;
using platform::TOpenDialog;
using platform::TPanel;
using platform::TRadioButton;

class TForm1 : public platform::TForm {
 public:
  TForm1();
  ~TForm1() override;

  TPanel* Panel1;
  TGroupBox* GroupBox1;
  TLabel* Label3;
  TPanel* Panel3;
  TButton* Button4;
  TOpenDialog* OpenDialog1;
  TFileListBox* FileListBox1;
  TPanel* Panel2;
  TRadioButton* RadioButton1;
  TRadioButton* RadioButton2;
  TRadioButton* RadioButton3;
  TRadioButton* RadioButton4;
  TRadioButton* RadioButton5;
  TRadioButton* RadioButton6;
  TRadioButton* RadioButton7;
  TRadioButton* RadioButton8;
  TRadioButton* RadioButton9;
  TRadioButton* RadioButton10;
  TImage* Image1;
  TPanel* Panel4;
  TPanel* Panel6;

  void Button4Click(QObject* Sender);
  void FormCloseQuery(QObject* Sender, bool& CanClose);
  void s(QObject* Sender);
  void FormCreate(QObject* Sender);

  // Owned for the life of the window; only the high-resolution call reads
  // the settings.
  std::array<int32_t, 4> HighResSettings{};
  std::unique_ptr<char[]> ResultBuffer;

  // RadioButton1 to RadioButton10; the checked one is the mode.
  TRadioButton* ModeButton(int number) const;

 private:
  void CreateControls();
  void ListFolder(const std::string& folder, const std::string& mask);
  void CallEngine(const RecognitionMode& mode, const common::FilePath& file, PlateRect& rect,
                  uint32_t& elapsedMs, int32_t& confidence);
  int32_t RunPlateOnBitmap(const common::FilePath& file, PlateRect& rect, uint32_t& elapsedMs);
  void ShowResult(const PlateRect& rect, uint32_t elapsedMs, int32_t confidence);
  void ShowPicture(const RecognitionMode& mode, const common::FilePath& file);
  bool released_ = false;  // the buffer and the engine, at the first close request
};

extern TForm1* Form1;
