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
  // The strip paints its own light colours whatever the tint, so its text keeps a dark colour of
  // its own rather than the palette's, which may turn light.
  QPalette textColours = text_->palette();
  textColours.setColor(QPalette::WindowText, TextColour());
  text_->setPalette(textColours);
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

QString ModeBanner::Text() const {
  return text_->text();
}

QColor ModeBanner::TextColour() {
  return {24, 48, 84};
}

std::pair<QColor, QColor> ModeBanner::StripColours() {
  return {QColor(222, 236, 250), QColor(246, 250, 255)};
}

void ModeBanner::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QLinearGradient strip(0, 0, width(), 0);
  strip.setColorAt(0, StripColours().first);
  strip.setColorAt(1, StripColours().second);
  painter.fillRect(rect(), strip);
  painter.setPen(QColor(170, 196, 224));
  painter.drawLine(0, height() - 1, width(), height() - 1);
  const double side = height() - 8;
  PaintModePicture(painter, QRectF((kPictureSpace - side) / 2, 4, side, side), picture_, QColor(28, 92, 160));
}

}  // namespace vendral::gui
