#pragma once

#include <QDialog>

#include "desktop/desktop_view.h"

class QLabel;
class QLineEdit;

namespace vendral::gui {

// "待列出宝贝数量太多！": asks for the first and last page of a long listing. Modal; "确定" closes it
// only with a range the program accepts, else it shows the program's error. Its close box and
// Escape close it without a range (the question's `closed`).
class PageRangeWindow final : public QDialog {
  Q_OBJECT
 public:
  PageRangeWindow(desktop::PageRangeQuestion question, QWidget* parent);

  // Closes the window without telling the question (the listing ended by itself).
  void CloseQuietly();

 private:
  void OnConfirm();

  desktop::PageRangeQuestion question_;
  QLineEdit* first_;
  QLineEdit* last_;
  QLabel* error_;
};

}  // namespace vendral::gui
