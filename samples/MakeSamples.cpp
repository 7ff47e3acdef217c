// Renders the sample pictures: a car's rear with a blue plate, as JPEG and
// PNG, and a 768 x 288 24-bit bitmap of the same scene for the raw-pixel mode.
//   make-samples OUTPUT_FOLDER
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <algorithm>
#include <cstdio>

namespace {

void drawPlate(QPainter& painter, const QRectF& plate, const QString& text) {
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(12, 54, 168));
  painter.drawRoundedRect(plate, plate.height() * 0.08, plate.height() * 0.08);
  painter.setPen(QPen(Qt::white, plate.height() * 0.03));
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(plate.adjusted(plate.height() * 0.05, plate.height() * 0.05,
                                         -plate.height() * 0.05, -plate.height() * 0.05),
                          plate.height() * 0.06, plate.height() * 0.06);
  QFont font("WenQuanYi Zen Hei");
  font.setPixelSize(int(plate.height() * 0.62));
  font.setBold(true);
  font.setLetterSpacing(QFont::PercentageSpacing, 108);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(plate, Qt::AlignCenter, text);
}

QImage scene(int width, int height) {
  QImage image(width, height, QImage::Format_RGB888);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, height);
  sky.setColorAt(0, QColor(150, 160, 170));
  sky.setColorAt(1, QColor(70, 72, 75));
  painter.fillRect(image.rect(), sky);
  // The car's rear: body, window, lights, bumper.
  QRectF body(width * 0.12, height * 0.18, width * 0.76, height * 0.7);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(150, 20, 25));
  painter.drawRoundedRect(body, width * 0.04, width * 0.04);
  painter.setBrush(QColor(30, 35, 45));
  painter.drawRoundedRect(QRectF(width * 0.2, height * 0.22, width * 0.6, height * 0.2), 12, 12);
  painter.setBrush(QColor(240, 120, 30));
  painter.drawRect(QRectF(width * 0.14, height * 0.48, width * 0.12, height * 0.08));
  painter.drawRect(QRectF(width * 0.74, height * 0.48, width * 0.12, height * 0.08));
  painter.setBrush(QColor(40, 40, 40));
  painter.drawRect(QRectF(width * 0.1, height * 0.8, width * 0.8, height * 0.1));
  // The plate keeps its shape whatever the scene's: in a wide frame it is
  // not squashed, and it stays above the bumper.
  const double plateWidth = width * 0.28, plateHeight = plateWidth * 0.28125;
  drawPlate(painter,
            QRectF(width * 0.36, std::min(height * 0.6, height * 0.8 - plateHeight - 2),
                   plateWidth, plateHeight),
            QString::fromUtf8("粤B·12345"));
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-samples OUTPUT_FOLDER\n");
    return 2;
  }
  QDir out(QString::fromLocal8Bit(argv[1]));
  out.mkpath(".");
  QImage photo = scene(1280, 720);
  QImage frame = scene(768, 288);
  bool ok = photo.save(out.filePath(QString::fromUtf8("粤B12345.jpg")), "JPEG", 90) &&
            photo.save(out.filePath(QString::fromUtf8("粤B12345.png")), "PNG") &&
            frame.save(out.filePath("frame-768x288.bmp"), "BMP");
  if (!ok) std::fprintf(stderr, "make-samples: cannot write into %s\n", argv[1]);
  return ok ? 0 : 1;
}
