#include "plate-engine/src/ReadRectified.h"

#include "dataset/IssuingOffices.h"
#include "dataset/PlateAlphabet.h"
#include "dataset/PlateKind.h"
#include "plate-engine/src/Rectifier.h"

namespace plate {
namespace {

// A province read with a letter it does not issue is taken to be the
// likeliest province, at the first character's column, that issues it, with
// the probability the reader gave it there.
void mendOfficeProvince(Reading& reading) {
  if (reading.characters.size() < 2 || !dataset::isProvince(reading.characters[0]) ||
      dataset::issuesOfficeLetter(reading.characters[0], reading.characters[1]))
    return;
  const Alternative* best = nullptr;
  for (const Alternative& a : reading.firstAlternatives)
    if (dataset::isProvince(a.character) &&
        dataset::issuesOfficeLetter(a.character, reading.characters[1]) &&
        (!best || a.probability > best->probability))
      best = &a;
  if (!best) return;
  reading.characters[0] = best->character;
  reading.probabilities[0] = best->probability;
}

}  // namespace

Reading readRectified(const PlateReader& reader, const cv::Mat& bgr, const DetectedPlate& plate,
                      bool doubleRow) {
  Reading reading = reader.read(rectify(bgr, plate, doubleRow));
  mendOfficeProvince(reading);
  if (doubleRow || !dataset::isValidPlateText(dataset::PlateKind::WhiteArmedPolice, reading.text()))
    return reading;
  const Reading enlarged = reader.read(rectifySmallProvince(bgr, plate));
  if (enlarged.characters.empty() || !dataset::isProvince(enlarged.characters[0])) return reading;
  reading.characters[2] = enlarged.characters[0];
  reading.probabilities[2] = enlarged.probabilities[0];
  return reading;
}

}  // namespace plate
