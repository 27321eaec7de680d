#include "gui/main_window/mode_pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <numbers>

namespace vendral::gui {
namespace {

void PaintTag(QPainter& p, const QRectF& r) {
  QPainterPath tag;
  tag.moveTo(r.left() + r.width() * 0.15, r.top() + r.height() * 0.15);
  tag.lineTo(r.left() + r.width() * 0.55, r.top() + r.height() * 0.15);
  tag.lineTo(r.right() - r.width() * 0.1, r.center().y() + r.height() * 0.05);
  tag.lineTo(r.left() + r.width() * 0.55, r.bottom() - r.height() * 0.1);
  tag.lineTo(r.left() + r.width() * 0.15, r.top() + r.height() * 0.5);
  tag.closeSubpath();
  p.drawPath(tag);
  p.drawEllipse(QPointF(r.left() + r.width() * 0.32, r.top() + r.height() * 0.3), r.width() * 0.06, r.width() * 0.06);
}

void PaintList(QPainter& p, const QRectF& r) {
  for (int line = 0; line < 4; ++line) {
    const double y = r.top() + r.height() * (0.2 + 0.2 * line);
    p.drawEllipse(QPointF(r.left() + r.width() * 0.2, y), r.width() * 0.04, r.width() * 0.04);
    p.drawLine(QPointF(r.left() + r.width() * 0.32, y), QPointF(r.right() - r.width() * 0.12, y));
  }
}

void PaintShop(QPainter& p, const QRectF& r) {
  const QRectF awning(r.left() + r.width() * 0.12, r.top() + r.height() * 0.15, r.width() * 0.76, r.height() * 0.25);
  p.drawRect(awning);
  for (int stripe = 1; stripe < 4; ++stripe) {
    const double x = awning.left() + awning.width() * stripe / 4.0;
    p.drawLine(QPointF(x, awning.top()), QPointF(x, awning.bottom()));
  }
  const QRectF front(awning.left() + r.width() * 0.05, awning.bottom(), awning.width() - r.width() * 0.1,
                     r.height() * 0.45);
  p.drawRect(front);
  p.drawRect(QRectF(front.center().x() - r.width() * 0.08, front.top() + front.height() * 0.35, r.width() * 0.16,
                    front.height() * 0.65));
}

void PaintGear(QPainter& p, const QRectF& r) {
  const QPointF c = r.center();
  const double outer = r.width() * 0.38;
  const double inner = r.width() * 0.27;
  QPainterPath gear;
  constexpr int kTeeth = 8;
  for (int i = 0; i < kTeeth * 2; ++i) {
    const double a0 = std::numbers::pi * i / kTeeth;
    const double a1 = std::numbers::pi * (i + 1) / kTeeth;
    const double radius = i % 2 == 0 ? outer : inner;
    const QPointF from(c.x() + radius * std::cos(a0), c.y() + radius * std::sin(a0));
    const QPointF to(c.x() + radius * std::cos(a1), c.y() + radius * std::sin(a1));
    if (i == 0) gear.moveTo(from);
    gear.lineTo(from);
    gear.lineTo(to);
  }
  gear.closeSubpath();
  p.drawPath(gear);
  p.drawEllipse(c, r.width() * 0.1, r.width() * 0.1);
}

void PaintQuestion(QPainter& p, const QRectF& r) {
  p.drawEllipse(r.center(), r.width() * 0.38, r.width() * 0.38);
  QFont font = p.font();
  font.setBold(true);
  font.setPixelSize(static_cast<int>(r.height() * 0.5));
  p.setFont(font);
  p.drawText(r, Qt::AlignCenter, QStringLiteral("?"));
}

void PaintPower(QPainter& p, const QRectF& r) {
  const QRectF ring(r.left() + r.width() * 0.18, r.top() + r.height() * 0.2, r.width() * 0.64, r.height() * 0.64);
  p.drawArc(ring, 120 * 16, -240 * 16);
  p.drawLine(QPointF(r.center().x(), r.top() + r.height() * 0.1), QPointF(r.center().x(), r.center().y()));
}

}  // namespace

void PaintModePicture(QPainter& painter, const QRectF& area, int number, const QColor& ink) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  QPen pen(ink, std::max(1.5, area.width() / 14.0));
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  switch (number) {
    case 1:
      PaintTag(painter, area);
      break;
    case 2:
      PaintList(painter, area);
      break;
    case 3:
      PaintShop(painter, area);
      break;
    case 4:
      PaintGear(painter, area);
      break;
    case 5:
      PaintQuestion(painter, area);
      break;
    case 6:
      PaintPower(painter, area);
      break;
    default:
      break;
  }
  painter.restore();
}

}  // namespace vendral::gui
