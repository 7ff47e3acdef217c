#include "plate-engine/src/ReadRectified.h"

#include "dataset/PlateAlphabet.h"
#include "dataset/PlateKind.h"
#include "plate-engine/src/Rectifier.h"

namespace plate {

Reading readRectified(const PlateReader& reader, const cv::Mat& bgr, const DetectedPlate& plate,
                      bool doubleRow) {
  Reading reading = reader.read(rectify(bgr, plate, doubleRow));
  if (doubleRow || !dataset::isValidPlateText(dataset::PlateKind::WhiteArmedPolice, reading.text()))
    return reading;
  const Reading enlarged = reader.read(rectifySmallProvince(bgr, plate));
  if (enlarged.characters.empty() || !dataset::isProvince(enlarged.characters[0])) return reading;
  reading.characters[2] = enlarged.characters[0];
  reading.probabilities[2] = enlarged.probabilities[0];
  return reading;
}

}  // namespace plate
