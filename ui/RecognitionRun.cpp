// A click on a listed file: one engine call of the checked mode, then the
// outcome and the picture.
#include <cstring>
#include <vector>

#include "common/Exception.h"
#include "engine/EngineLimits.h"
#include "engine/OutPutDLL.h"
#include "platform/sysutils/SysUtils.h"
#include "platform/sysutils/TickCount.h"
#include "recognition/PixelFrame.h"
#include "ui/TForm1.h"

void TForm1::s(QObject*) {
  if (!ResultBuffer) return;  // released at the close request

  char* result = ResultBuffer.get();
  // Zeroes the last run's text up to its first NUL, which is enough to make the buffer read as
  // empty; strnlen keeps the scan inside the buffer when there is no NUL.
  std::memset(result, 0, strnlen(result, engine::kResultBufferSize));
  Panel4->SetCaption("");

  common::FilePath file = FileListBox1->FileOnDisk();
  SetCaption(platform::ExtractFileName(file.gbk));

  PlateRect rect{};
  uint32_t elapsedMs = 0;
  int32_t confidence = 0;
  // Number 8 is not in the list: with only RadioButton8 checked no engine call is made, the buffer
  // stays empty, and the run goes on to the picture.
  for (int number : {1, 2, 4, 5, 6, 7, 9, 10, 3})
    if (ModeButton(number)->Checked())
      CallEngine(ModeOfButton(number), file, rect, elapsedMs, confidence);

  // The texts come before the picture, so they are already set if loading the picture throws. A
  // throw from the engine step skips both.
  ShowResult(rect, elapsedMs, confidence);
  for (int number = 1; number <= 10; ++number)
    if (ModeButton(number)->Checked()) ShowPicture(ModeOfButton(number), file);
}

namespace {

// The path the engine is handed as GBK text: it must lead to the file.
const std::string& EnginePath(const common::FilePath& file) {
  // Checked before the engine call, so a file whose GBK name does not lead back to it ends the run
  // here.
  if (!file.GbkPathLeadsToIt())
    throw common::Exception("Cannot hand \"" + file.gbk +
                              "\" to the engine: name not representable in GBK");
  return file.gbk;
}

}  // namespace

void TForm1::CallEngine(const RecognitionMode& mode, const common::FilePath& file,
                        PlateRect& rect, uint32_t& elapsedMs, int32_t& confidence) {
  char* result = ResultBuffer.get();
  // The names are references into the caller's array, so the engine writes the coordinates
  // straight into rect.
  auto& [top, left, bottom, right] = rect;
  switch (mode.call) {
    case EngineCall::GetPlateCarInfo:
      Delphi_GetPlateCarInfo(EnginePath(file).c_str(), result, &top, &left, &bottom, &right,
                             mode.EngineModeCode);
      break;
    case EngineCall::VTGetPlate:
      Delphi_VTGetPlate(EnginePath(file).c_str(), HighResSettings[0], HighResSettings[1],
                        HighResSettings[2], HighResSettings[3], result, &top, &left, &bottom,
                        &right);
      break;
    case EngineCall::RunPlate:
      // Only this call sets confidence and elapsedMs; after the others both keep the caller's 0
      // and are shown as 0.
      confidence = RunPlateOnBitmap(file, rect, elapsedMs);
      break;
    case EngineCall::None:
      break;
  }
}

int32_t TForm1::RunPlateOnBitmap(const common::FilePath& file, PlateRect& rect,
                                 uint32_t& elapsedMs) {
  // The frame is read before the clock starts, so elapsedMs covers the engine call alone and not
  // the file access.
  std::vector<unsigned char> PixelBuffer = recognition::ReadPixelBuffer(file);
  auto& [top, left, bottom, right] = rect;
  uint32_t start = platform::GetTickCount();
  int32_t confidence = Delphi_RunPlate(ResultBuffer.get(), PixelBuffer.data(), &top, &left,
                                       &bottom, &right);
  // Unsigned subtraction stays right when the tick count wraps once: from 0xFFFFFFF0 to 0x10 gives
  // 32.
  elapsedMs = platform::GetTickCount() - start;
  return confidence;
}
