// What a run shows after the engine call: the texts, then the picture.
#include "engine/EngineLimits.h"
#include "ui/LoadPngIntoBitmap.h"
#include "ui/TForm1.h"

void TForm1::ShowResult(const PlateRect& rect, uint32_t elapsedMs, int32_t confidence) {
  auto texts = MakeResultTexts(ResultBuffer.get(), engine::kResultBufferSize, rect, elapsedMs,
                               confidence);
  if (!texts) return;  // no result: Panel6 keeps the last coordinates
  Panel4->SetCaption(texts->resultLine);
  Panel6->SetCaption(texts->coordinatesLine);
}

void TForm1::ShowPicture(const RecognitionMode& mode, const common::FilePath& file) {
  if (mode.picture == PictureRoute::PngRoute)
    LoadPngIntoBitmap(file, Image1->Picture().Bitmap());
  else
    Image1->Picture().LoadFromFile(file);
}
