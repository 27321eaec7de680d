#pragma once

#include <QDialog>

class QPushButton;

namespace vendral::gui {

// "退出程序？", 273 x 163: asks whether the program should end. "确 定" accepts, "取 消" and the
// Escape key reject.
class ExitConfirmWindow : public QDialog {
  Q_OBJECT

 public:
  explicit ExitConfirmWindow(QWidget* parent = nullptr);

  QPushButton* ConfirmButton() const { return confirm_; }
  QPushButton* CancelButton() const { return cancel_; }

  // Opens the window modally over `parent`; true when the user chose "确 定".
  static bool Confirm(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPushButton* confirm_;
  QPushButton* cancel_;
};

}  // namespace vendral::gui
