// A click on a listed file: one engine call of the checked mode, then the
// outcome and the picture.
#include <cstring>
#include <vector>

#include "engine/EngineLimits.h"
#include "engine/OutPutDLL.h"
#include "platform/sysutils/SysUtils.h"
#include "platform/sysutils/TickCount.h"
#include "recognition/PixelFrame.h"
#include "ui/TForm1.h"

void TForm1::s(QObject*) {
  if (!ResultBuffer) return;  // released at the close request

  char* result = ResultBuffer.get();
  std::memset(result, 0, strnlen(result, engine::kResultBufferSize));
  Panel4->SetCaption("");

  std::string path = FileListBox1->FileName();
  SetCaption(platform::ExtractFileName(path));

  PlateRect rect{};
  uint32_t elapsedMs = 0;
  int32_t confidence = 0;
  for (int number : {1, 2, 4, 5, 6, 7, 9, 10, 3})
    if (ModeButton(number)->Checked())
      CallEngine(ModeOfButton(number), path, rect, elapsedMs, confidence);

  ShowResult(rect, elapsedMs, confidence);
  for (int number = 1; number <= 10; ++number)
    if (ModeButton(number)->Checked()) ShowPicture(ModeOfButton(number), path);
}

void TForm1::CallEngine(const RecognitionMode& mode, const std::string& path, PlateRect& rect,
                        uint32_t& elapsedMs, int32_t& confidence) {
  char* result = ResultBuffer.get();
  auto& [top, left, bottom, right] = rect;
  switch (mode.call) {
    case EngineCall::GetPlateCarInfo:
      Delphi_GetPlateCarInfo(path.c_str(), result, &top, &left, &bottom, &right,
                             mode.EngineModeCode);
      break;
    case EngineCall::VTGetPlate:
      Delphi_VTGetPlate(path.c_str(), HighResSettings[0], HighResSettings[1],
                        HighResSettings[2], HighResSettings[3], result, &top, &left, &bottom,
                        &right);
      break;
    case EngineCall::RunPlate:
      confidence = RunPlateOnBitmap(path, rect, elapsedMs);
      break;
    case EngineCall::None:
      break;
  }
}

int32_t TForm1::RunPlateOnBitmap(const std::string& path, PlateRect& rect, uint32_t& elapsedMs) {
  std::vector<unsigned char> PixelBuffer = recognition::ReadPixelBuffer(path);
  auto& [top, left, bottom, right] = rect;
  uint32_t start = platform::GetTickCount();
  int32_t confidence = Delphi_RunPlate(ResultBuffer.get(), PixelBuffer.data(), &top, &left,
                                       &bottom, &right);
  elapsedMs = platform::GetTickCount() - start;
  return confidence;
}
