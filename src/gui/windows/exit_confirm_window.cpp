#include "gui/windows/exit_confirm_window.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "gui/windows/window_art.h"

namespace vendral::gui {

namespace {

// The run note above the question needs this much more height.
constexpr int kRunNoteHeight = 72;

}  // namespace

QString ExitConfirmWindow::RunNote() {
  return QStringLiteral("正在生成数据包！退出后，已完成的宝贝都会保留，下次启动程序时可以继续生成。");
}

ExitConfirmWindow::ExitConfirmWindow(QWidget* parent, bool runActive)
    : QDialog(parent),
      confirm_(new QPushButton(QStringLiteral("确 定"), this)),
      cancel_(new QPushButton(QStringLiteral("取 消"), this)) {
  setObjectName(QStringLiteral("ExitConfirmWindow"));
  setWindowTitle(QStringLiteral("退出程序？"));
  const int extra = runActive ? kRunNoteHeight : 0;
  setFixedSize(273, 163 + extra);
  setModal(true);

  if (runActive) {
    auto* note = new QLabel(RunNote(), this);
    note->setObjectName(QStringLiteral("运行提示"));
    note->setAccessibleName(note->text());
    note->setGeometry(16, 14, 241, kRunNoteHeight - 8);
    note->setWordWrap(true);
  }

  auto* question = new QLabel(QStringLiteral("你是否确定退出程序！"), this);
  question->setObjectName(QStringLiteral("你是否确定退出程序！"));
  question->setAccessibleName(question->text());
  question->setGeometry(92, 38 + extra, 170, 40);
  question->setWordWrap(true);

  confirm_->setObjectName(confirm_->text());
  confirm_->setAccessibleName(confirm_->text());
  confirm_->setGeometry(40, 110 + extra, 80, 28);
  confirm_->setDefault(true);
  cancel_->setObjectName(cancel_->text());
  cancel_->setAccessibleName(cancel_->text());
  cancel_->setGeometry(153, 110 + extra, 80, 28);
  setTabOrder(confirm_, cancel_);

  connect(confirm_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

bool ExitConfirmWindow::Confirm(QWidget* parent, bool runActive) {
  ExitConfirmWindow window(parent, runActive);
  return window.exec() == QDialog::Accepted;
}

void ExitConfirmWindow::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  QPainter painter(this);
  PaintExitSign(painter, QRectF(28, 30 + height() - 163, 50, 50));
}

}  // namespace vendral::gui
