#include "recognition/RecognitionMode.h"

#include <array>

namespace {

using enum EngineCall;
using enum PictureRoute;

// RadioButton8's mode makes no engine call: a click only shows the picture.
const std::array<RecognitionMode, 10> kModes{{
    {1, "*.*", GetPlateCarInfo, 108, ByExtension},
    {2, "*.JPG", GetPlateCarInfo, 11, ByExtension},
    {3, "*.bmp", RunPlate, 0, ByExtension},
    {4, "*.*", GetPlateCarInfo, 4, ByExtension},
    {5, "*.jpg", GetPlateCarInfo, 5, ByExtension},
    {6, "*.jpg", GetPlateCarInfo, 107, ByExtension},
    {7, "*.png", GetPlateCarInfo, 12, PngRoute},
    {8, "*.bmp", None, 0, ByExtension},
    {9, "*.jpg", GetPlateCarInfo, 100, ByExtension},
    {10, "*.jpg", VTGetPlate, 0, ByExtension},
}};

}  // namespace

const RecognitionMode& ModeOfButton(int button) { return kModes.at(button - 1); }
