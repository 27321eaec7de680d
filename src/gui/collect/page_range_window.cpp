#include "gui/collect/page_range_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vendral::gui {

PageRangeWindow::PageRangeWindow(desktop::PageRangeQuestion question, QWidget* parent)
    : QDialog(parent), question_(std::move(question)) {
  setObjectName(QStringLiteral("PageRangeWindow"));
  setWindowTitle(QString::fromStdString(question_.caption));
  setFixedSize(361, 169);
  setModal(true);

  auto* note = new QLabel(QString::fromStdString(question_.note), this);
  note->setObjectName(QStringLiteral("标签1"));
  note->setWordWrap(true);
  note->setGeometry(12, 8, 337, 56);

  auto* from = new QLabel(QStringLiteral("从"), this);
  from->setGeometry(24, 76, 20, 22);
  first_ = new QLineEdit(this);
  first_->setObjectName(QStringLiteral("编辑框1"));
  first_->setAccessibleName(QStringLiteral("从"));
  first_->setGeometry(48, 76, 80, 22);
  from->setBuddy(first_);

  auto* to = new QLabel(QStringLiteral("至"), this);
  to->setGeometry(144, 76, 20, 22);
  last_ = new QLineEdit(this);
  last_->setObjectName(QStringLiteral("编辑框2"));
  last_->setAccessibleName(QStringLiteral("至"));
  last_->setGeometry(168, 76, 80, 22);
  to->setBuddy(last_);

  auto* ok = new QPushButton(QStringLiteral("确定"), this);
  ok->setObjectName(QStringLiteral("确定"));
  ok->setAccessibleName(ok->text());
  ok->setGeometry(264, 74, 80, 26);
  ok->setDefault(true);

  error_ = new QLabel(this);
  error_->setObjectName(QStringLiteral("错误提示"));
  error_->setStyleSheet(QStringLiteral("color: #c0392b;"));
  error_->setGeometry(12, 118, 337, 22);
  error_->hide();

  setTabOrder(first_, last_);
  setTabOrder(last_, ok);
  first_->setFocus();
  connect(ok, &QPushButton::clicked, this, &PageRangeWindow::OnConfirm);
  connect(last_, &QLineEdit::returnPressed, this, &PageRangeWindow::OnConfirm);
  connect(this, &QDialog::rejected, this, [this] {
    if (question_.closed) question_.closed();
  });
}

void PageRangeWindow::CloseQuietly() {
  question_.closed = nullptr;
  reject();
}

void PageRangeWindow::OnConfirm() {
  const std::string error = question_.confirm(first_->text().toStdString(), last_->text().toStdString());
  if (!error.empty()) {
    error_->setText(QString::fromStdString(error));
    error_->show();
    return;
  }
  error_->hide();
  accept();
}

}  // namespace vendral::gui
