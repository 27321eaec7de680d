#include "gui/main_window/program_icon.h"

#include <QPainter>
#include <QPixmap>

#include "gui/main_window/mode_pictures.h"

namespace vendral::gui {

QIcon ProgramIcon() {
  QIcon icon;
  for (int side : {16, 24, 32, 48, 64, 128}) {
    QPixmap picture(side, side);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(28, 92, 160));
    painter.drawRoundedRect(QRectF(0, 0, side, side), side * 0.2, side * 0.2);
    PaintModePicture(painter, QRectF(side * 0.12, side * 0.12, side * 0.76, side * 0.76), 1, QColor(255, 214, 90));
    painter.end();
    icon.addPixmap(picture);
  }
  return icon;
}

}  // namespace vendral::gui
