#include "app/ProgramIcon.h"

#include <QPainter>
#include <QPixmap>

QIcon ProgramIcon() {
  QIcon icon;
  for (int size : {16, 32, 48, 64}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QRectF plate(size * 0.06, size * 0.28, size * 0.88, size * 0.44);
    painter.setBrush(QColor(0, 64, 200));
    painter.setPen(QPen(Qt::white, size / 16.0));
    painter.drawRoundedRect(plate, size * 0.06, size * 0.06);
    painter.setPen(Qt::white);
    QFont font("DejaVu Sans");
    font.setPixelSize(int(size * 0.3));
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(plate, Qt::AlignCenter, "PB");
    icon.addPixmap(pixmap);
  }
  return icon;
}
