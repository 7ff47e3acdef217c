// The ten recognition modes, one for each mode radio button: the mask a
// folder is listed by, the engine call a click makes, and how the picture
// is shown.
#pragma once

#include <array>
#include <cstdint>

enum class EngineCall { GetPlateCarInfo, VTGetPlate, RunPlate, None };
enum class PictureRoute { ByExtension, PngRoute };

struct RecognitionMode {
  int button;                // the number of its RadioButton
  const char* mask;          // ASCII, so also GBK
  EngineCall call;
  int32_t EngineModeCode;    // for GetPlateCarInfo only
  PictureRoute picture;
};

// The mode of RadioButton1 to RadioButton10.
const RecognitionMode& ModeOfButton(int button);

// The four settings that Delphi_VTGetPlate receives, in their order.
inline constexpr std::array<int32_t, 4> kHighResSettings{918, 1100, 1600, 1330};
