#include "gui/main_window/mode_banner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>

#include "gui/main_window/mode_pictures.h"

namespace vendral::gui {
namespace {

constexpr int kBannerHeight = 34;
constexpr int kPictureSpace = 44;

}  // namespace

ModeBanner::ModeBanner(QWidget* parent) : QWidget(parent), text_(new QLabel(this)) {
  setObjectName(QStringLiteral("画板8"));
  setFixedHeight(kBannerHeight);
  text_->setObjectName(QStringLiteral("透明标签14"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(kPictureSpace, 0, 8, 0);
  layout->addWidget(text_, 1);
}

void ModeBanner::SetPicture(int number) {
  picture_ = number;
  update();
}

void ModeBanner::SetText(const QString& text) {
  text_->setText(text);
  text_->setAccessibleName(text);
}

QString ModeBanner::Text() const { return text_->text(); }

void ModeBanner::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QLinearGradient strip(0, 0, width(), 0);
  strip.setColorAt(0, QColor(222, 236, 250));
  strip.setColorAt(1, QColor(246, 250, 255));
  painter.fillRect(rect(), strip);
  painter.setPen(QColor(170, 196, 224));
  painter.drawLine(0, height() - 1, width(), height() - 1);
  const double side = height() - 8;
  PaintModePicture(painter, QRectF((kPictureSpace - side) / 2, 4, side, side), picture_, QColor(28, 92, 160));
}

}  // namespace vendral::gui
