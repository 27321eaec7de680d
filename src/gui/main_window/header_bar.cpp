#include "gui/main_window/header_bar.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <cmath>

#include "desktop/mode_table.h"
#include "gui/main_window/mode_pictures.h"

namespace vendral::gui {
namespace {

constexpr int kHeaderHeight = 64;
const QColor kStripTop(28, 92, 160);
const QColor kStripBottom(14, 58, 112);

}  // namespace

PictureButton::PictureButton(int number, const QString& caption, QWidget* parent)
    : QAbstractButton(parent), number_(number) {
  setText(caption);
  setAccessibleName(caption);
  setToolTip(caption);
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
}

QSize PictureButton::sizeHint() const {
  const int captionWidth = fontMetrics().horizontalAdvance(text());
  return {std::max(64, captionWidth + 16), kHeaderHeight - 6};
}

void PictureButton::enterEvent(QEnterEvent* event) {
  QAbstractButton::enterEvent(event);
  update();
}

void PictureButton::leaveEvent(QEvent* event) {
  QAbstractButton::leaveEvent(event);
  update();
}

void PictureButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF frame = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
  QColor fill(Qt::transparent);
  if (isChecked()) fill = QColor(255, 255, 255, 70);
  if (underMouse()) fill = QColor(255, 255, 255, isChecked() ? 95 : 45);
  if (isDown()) fill = QColor(0, 0, 0, 60);
  if (fill.alpha() > 0) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(frame, 6, 6);
  }
  if (hasFocus()) {
    painter.setPen(QPen(QColor(255, 214, 90), 1.5, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(frame, 6, 6);
  }
  const double shift = isDown() ? 1.0 : 0.0;
  const double pictureSide = height() * 0.5;
  const QRectF picture((width() - pictureSide) / 2 + shift, 4 + shift, pictureSide, pictureSide);
  PaintModePicture(painter, picture, number_, isChecked() ? QColor(255, 214, 90) : QColor(Qt::white));
  painter.setPen(Qt::white);
  painter.drawText(QRectF(shift, picture.bottom() + 1 + shift, width(), height() - picture.bottom() - 2),
                   Qt::AlignHCenter | Qt::AlignTop, text());
}

HeaderBar::HeaderBar(QWidget* parent) : QWidget(parent), logoTimer_(new QTimer(this)) {
  logoTimer_->setInterval(120);
  connect(logoTimer_, &QTimer::timeout, this, [this] {
    logoFrame_ = (logoFrame_ + 1) % 12;
    if (introFramesLeft_ > 0) --introFramesLeft_;
    update(LogoArea());
    UpdateLogoTimer();
  });
  setObjectName(QStringLiteral("透明标签3"));
  setFixedHeight(kHeaderHeight);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(180, 3, 8, 3);
  layout->setSpacing(4);
  for (const desktop::ModeAction& action : desktop::ModeActions()) {
    auto* button = new PictureButton(action.number, QString::fromStdString(action.headerText), this);
    button->setObjectName(QStringLiteral("headerAction%1").arg(action.number));
    button->setCheckable(action.number <= 5);
    buttons_[static_cast<size_t>(action.number - 1)] = button;
    layout->addWidget(button);
    connect(button, &QAbstractButton::clicked, this, [this, number = action.number] {
      // A checkable button toggles itself on a click; the selection follows the mode instead.
      if (number <= 5) SetSelected(number);
      emit actionTriggered(number);
    });
  }
  layout->addStretch();
  layout->addSpacing(LogoArea().width() + 8);
}

QRect HeaderBar::LogoArea() const {
  return {width() - 56, 10, 44, 44};
}

void HeaderBar::StartLogo() {
  logoStarted_ = true;
  introFramesLeft_ = 24;
  UpdateLogoTimer();
}

void HeaderBar::SetBusy(bool busy) {
  busy_ = busy;
  UpdateLogoTimer();
}

void HeaderBar::UpdateLogoTimer() {
  const bool moving = logoStarted_ && isVisible() && (busy_ || introFramesLeft_ > 0);
  if (moving && !logoTimer_->isActive()) logoTimer_->start();
  if (!moving) logoTimer_->stop();
}

void HeaderBar::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  UpdateLogoTimer();
}

void HeaderBar::hideEvent(QHideEvent* event) {
  logoTimer_->stop();
  QWidget::hideEvent(event);
}

void HeaderBar::SetSelected(int number) {
  for (PictureButton* button : buttons_)
    if (button->isCheckable()) button->setChecked(button == Button(number));
}

bool HeaderBar::event(QEvent* event) {
  // The strip's look follows the window's activation, as the header did when the window lost focus.
  if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate) update();
  return QWidget::event(event);
}

void HeaderBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QLinearGradient strip(0, 0, 0, height());
  const bool active = isActiveWindow();
  strip.setColorAt(0, active ? kStripTop : kStripTop.darker(130));
  strip.setColorAt(1, active ? kStripBottom : kStripBottom.darker(130));
  painter.fillRect(rect(), strip);
  painter.setRenderHint(QPainter::Antialiasing);
  QFont font = painter.font();
  font.setPixelSize(26);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(QRect(14, 0, 170, height()), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Vendral"));

  // The logo: twelve dots on a ring, a bright one running round while the program is ready.
  const QRectF logo = LogoArea();
  painter.setPen(Qt::NoPen);
  for (int dot = 0; dot < 12; ++dot) {
    const double angle = dot * 3.14159265358979 / 6;
    const int age = (logoFrame_ - dot + 12) % 12;
    painter.setBrush(QColor(255, 214, 90, logoStarted_ ? std::max(40, 255 - age * 40) : 60));
    painter.drawEllipse(QPointF(logo.center().x() + logo.width() * 0.38 * std::cos(angle),
                                logo.center().y() + logo.height() * 0.38 * std::sin(angle)),
                        3.0, 3.0);
  }
}

}  // namespace vendral::gui
