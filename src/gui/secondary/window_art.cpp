#include "gui/secondary/window_art.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace vendral::gui {

void PaintParcel(QPainter& painter, const QRectF& box) {
  painter.save();
  painter.translate(box.topLeft());
  painter.scale(box.width() / 100.0, box.height() / 100.0);
  painter.setRenderHint(QPainter::Antialiasing);

  const QColor front(0xF6, 0xC2, 0x6B);
  const QColor side(0xD9, 0x9A, 0x3E);
  const QColor edge(0x7A, 0x4A, 0x12);
  painter.setPen(QPen(edge, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));

  QPainterPath body;  // the box seen slightly from above
  body.moveTo(14, 44);
  body.lineTo(50, 56);
  body.lineTo(86, 44);
  body.lineTo(86, 84);
  body.lineTo(50, 96);
  body.lineTo(14, 84);
  body.closeSubpath();
  painter.setBrush(front);
  painter.drawPath(body);

  QPainterPath right;
  right.moveTo(50, 56);
  right.lineTo(86, 44);
  right.lineTo(86, 84);
  right.lineTo(50, 96);
  right.closeSubpath();
  painter.setBrush(side);
  painter.drawPath(right);

  QPainterPath leftFlap;
  leftFlap.moveTo(14, 44);
  leftFlap.lineTo(50, 56);
  leftFlap.lineTo(38, 68);
  leftFlap.lineTo(2, 56);
  leftFlap.closeSubpath();
  QPainterPath rightFlap;
  rightFlap.moveTo(86, 44);
  rightFlap.lineTo(50, 56);
  rightFlap.lineTo(62, 68);
  rightFlap.lineTo(98, 56);
  rightFlap.closeSubpath();
  painter.setBrush(front.lighter(110));
  painter.drawPath(leftFlap);
  painter.drawPath(rightFlap);

  // The arrow: items going into the package.
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x2E, 0x7D, 0x32));
  QPainterPath arrow;
  arrow.moveTo(42, 4);
  arrow.lineTo(58, 4);
  arrow.lineTo(58, 26);
  arrow.lineTo(70, 26);
  arrow.lineTo(50, 46);
  arrow.lineTo(30, 26);
  arrow.lineTo(42, 26);
  arrow.closeSubpath();
  painter.drawPath(arrow);
  painter.restore();
}

void PaintExitSign(QPainter& painter, const QRectF& box) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(0xB0, 0x3A, 0x0A), 2));
  painter.setBrush(QColor(0xFF, 0x8A, 0x3D));
  painter.drawEllipse(box.adjusted(1, 1, -1, -1));
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::white);
  const double w = box.width();
  const double h = box.height();
  painter.drawRoundedRect(QRectF(box.left() + w * 0.43, box.top() + h * 0.18, w * 0.14, h * 0.44), w * 0.05, w * 0.05);
  painter.drawEllipse(QRectF(box.left() + w * 0.42, box.top() + h * 0.68, w * 0.16, h * 0.16));
  painter.restore();
}

QIcon ParcelIcon() {
  QIcon icon;
  for (const int size : {16, 22, 32, 48, 64}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    PaintParcel(painter, QRectF(0, 0, size, size));
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace vendral::gui
