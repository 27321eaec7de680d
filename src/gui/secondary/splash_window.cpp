#include "gui/secondary/splash_window.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QScreen>

#include "gui/secondary/window_art.h"

namespace vendral::gui {
namespace {

constexpr int kWidth = 460;
constexpr int kHeight = 334;
constexpr int kPictureHeight = 276;

}  // namespace

SplashWindow::SplashWindow(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint),
      status_(new QLabel(this)),
      progress_(new QProgressBar(this)) {
  setObjectName(QStringLiteral("SplashWindow"));
  setFixedSize(kWidth, kHeight);
  setAccessibleName(QStringLiteral("Vendral"));

  status_->setObjectName(QStringLiteral("透明标签1"));
  status_->setGeometry(16, kPictureHeight + 6, kWidth - 32, 20);
  status_->setAttribute(Qt::WA_TranslucentBackground);

  progress_->setObjectName(QStringLiteral("进度条1"));
  progress_->setRange(0, 100);
  progress_->setValue(0);
  progress_->setTextVisible(false);
  progress_->setGeometry(16, kPictureHeight + 32, kWidth - 32, 14);
  progress_->setAccessibleName(QStringLiteral("进度"));

  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
}

QString SplashWindow::ConnectingText() {
  return QStringLiteral("正在连接服务器--");
}
QString SplashWindow::LoadingText() {
  return QStringLiteral("正在加载预定信息--");
}
QString SplashWindow::LoadFailedText() {
  return QStringLiteral("预定信息 加载失败，请重新启动--");
}

void SplashWindow::SetStatus(const QString& text, int progress) {
  status_->setText(text);
  status_->setAccessibleName(text);
  if (progress >= 0) progress_->setValue(qBound(0, progress, 100));
  // Start-up steps run on the UI thread; painting now keeps the window current while one blocks.
  if (isVisible()) repaint();
}

void SplashWindow::SetProgress(int progress) {
  SetStatus(status_->text(), progress < 0 ? progress_->value() : progress);
}

QString SplashWindow::StatusText() const {
  return status_->text();
}
int SplashWindow::Progress() const {
  return progress_->value();
}

void SplashWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);

  QLinearGradient sky(0, 0, 0, kPictureHeight);
  sky.setColorAt(0.0, QColor(0xFF, 0x7A, 0x1A));
  sky.setColorAt(1.0, QColor(0xE8, 0x3E, 0x0C));
  painter.fillRect(QRect(0, 0, kWidth, kPictureHeight), sky);
  painter.fillRect(QRect(0, kPictureHeight, kWidth, kHeight - kPictureHeight), QColor(0xFA, 0xF6, 0xF2));

  // Soft circles give the picture some depth without any bitmap.
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(255, 255, 255, 28));
  painter.drawEllipse(QPoint(400, 40), 120, 120);
  painter.drawEllipse(QPoint(40, 250), 90, 90);

  PaintParcel(painter, QRectF(44, 70, 120, 120));

  painter.setPen(Qt::white);
  QFont title = font();
  title.setPixelSize(44);
  title.setBold(true);
  painter.setFont(title);
  painter.drawText(QRect(190, 70, 260, 56), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Vendral"));
  QFont line = font();
  line.setPixelSize(17);
  painter.setFont(line);
  painter.drawText(QRect(192, 128, 260, 26), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("淘宝 · 天猫宝贝复制"));
  line.setPixelSize(13);
  painter.setFont(line);
  painter.setPen(QColor(255, 255, 255, 210));
  painter.drawText(QRect(192, 156, 260, 22), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("生成淘宝助理 4.X / 5.X 数据包"));
}

}  // namespace vendral::gui
