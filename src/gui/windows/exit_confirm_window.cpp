#include "gui/windows/exit_confirm_window.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "gui/windows/window_art.h"

namespace vendral::gui {

ExitConfirmWindow::ExitConfirmWindow(QWidget* parent)
    : QDialog(parent),
      confirm_(new QPushButton(QStringLiteral("确 定"), this)),
      cancel_(new QPushButton(QStringLiteral("取 消"), this)) {
  setObjectName(QStringLiteral("ExitConfirmWindow"));
  setWindowTitle(QStringLiteral("退出程序？"));
  setFixedSize(273, 163);
  setModal(true);

  auto* question = new QLabel(QStringLiteral("你是否确定退出程序！"), this);
  question->setObjectName(QStringLiteral("你是否确定退出程序！"));
  question->setAccessibleName(question->text());
  question->setGeometry(92, 38, 170, 40);
  question->setWordWrap(true);

  confirm_->setObjectName(confirm_->text());
  confirm_->setAccessibleName(confirm_->text());
  confirm_->setGeometry(40, 110, 80, 28);
  confirm_->setDefault(true);
  cancel_->setObjectName(cancel_->text());
  cancel_->setAccessibleName(cancel_->text());
  cancel_->setGeometry(153, 110, 80, 28);
  setTabOrder(confirm_, cancel_);

  connect(confirm_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

bool ExitConfirmWindow::Confirm(QWidget* parent) {
  ExitConfirmWindow window(parent);
  return window.exec() == QDialog::Accepted;
}

void ExitConfirmWindow::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  QPainter painter(this);
  PaintExitSign(painter, QRectF(28, 30, 50, 50));
}

}  // namespace vendral::gui
