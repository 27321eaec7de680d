#pragma once

#include <QDialog>
#include <functional>

#include "collect/page_range.h"

class QLabel;
class QLineEdit;

namespace vendral::gui {

// "待列出宝贝数量太多！": asks for the first and last page of a listing with more than 35 pages.
// Modal; its close box and Escape do not close it — only a range that `confirm` accepts does.
class PageRangeWindow final : public QDialog {
  Q_OBJECT
 public:
  using Confirm = std::function<collect::PageRangeCheck(const QString& first, const QString& last)>;
  PageRangeWindow(Confirm confirm, QWidget* parent);

  void reject() override {}  // Escape and the close box leave the question open

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void OnConfirm();

  Confirm confirm_;
  QLineEdit* first_;
  QLineEdit* last_;
  QLabel* error_;
  bool closing_ = false;
};

}  // namespace vendral::gui
