#include "gui/collect/page_range_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "gui/common/qt_text.h"

namespace vendral::gui {
namespace {

QString ErrorText(collect::PageRangeError error) {
  switch (error) {
    case collect::PageRangeError::OutsideListing:
      return QStringLiteral("起始页或结束页输入有误！请修改！");
    case collect::PageRangeError::TooWideOrReversed:
      return QStringLiteral("超始页大于结束页或间隔大于35页！请修改！");
    case collect::PageRangeError::None:
      break;
  }
  return {};
}

}  // namespace

PageRangeWindow::PageRangeWindow(Confirm confirm, QWidget* parent) : QDialog(parent), confirm_(std::move(confirm)) {
  setObjectName(QStringLiteral("PageRangeWindow"));
  setWindowTitle(QStringLiteral("待列出宝贝数量太多！"));
  setFixedSize(361, 169);
  setModal(true);

  auto* note = new QLabel(
      QStringLiteral(
          "一次性列出宝贝太多有可能引起淘宝锁定IP！请输入本次列出的宝贝的起始和结尾页码！建议间隔不超过35页！"),
      this);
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

  error_ = new QLabel(QStringLiteral("间隔超过35页！请修改！"), this);
  error_->setObjectName(QStringLiteral("错误提示"));
  error_->setStyleSheet(QStringLiteral("color: #c0392b;"));
  error_->setGeometry(12, 118, 337, 22);
  error_->hide();

  setTabOrder(first_, last_);
  setTabOrder(last_, ok);
  first_->setFocus();
  connect(ok, &QPushButton::clicked, this, &PageRangeWindow::OnConfirm);
  connect(last_, &QLineEdit::returnPressed, this, &PageRangeWindow::OnConfirm);
}

void PageRangeWindow::OnConfirm() {
  const collect::PageRangeCheck check = confirm_(first_->text(), last_->text());
  if (!check.accepted) {
    error_->setText(ErrorText(check.error));
    error_->show();
    return;
  }
  error_->hide();
  accept();
}

}  // namespace vendral::gui
