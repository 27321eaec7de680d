#pragma once

#include <QDialog>
#include <functional>

#include "collect/page_range.h"

class QLabel;
class QLineEdit;

namespace vendral::gui {

// "待列出宝贝数量太多！": asks for the first and last page of a listing with more than 35 pages.
// Modal; "确定" closes it only with a range that `confirm` accepts. Its close box and Escape close it
// without a range (rejected), which the caller takes as cancelling the listing.
class PageRangeWindow final : public QDialog {
  Q_OBJECT
 public:
  using Confirm = std::function<collect::PageRangeCheck(const QString& first, const QString& last)>;
  PageRangeWindow(Confirm confirm, QWidget* parent);

 private:
  void OnConfirm();

  Confirm confirm_;
  QLineEdit* first_;
  QLineEdit* last_;
  QLabel* error_;
};

}  // namespace vendral::gui
