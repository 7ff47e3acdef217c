// Draws a picture stretched over a rectangle, with smooth scaling so that a
// plate stays readable.
#pragma once

class QImage;
class QPainter;
class QRect;

namespace platform {

void StretchDraw(QPainter& painter, const QRect& rect, const QImage& image);

}  // namespace platform
