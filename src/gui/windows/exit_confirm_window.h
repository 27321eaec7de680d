#pragma once

#include <QDialog>

class QPushButton;

namespace vendral::gui {

// "退出程序？", 273 x 163: asks whether the program should end. "确 定" accepts, "取 消" and the
// Escape key reject. While a run is going the window is taller and says first what becomes of the
// run: what is done stays in its journal, and the next start offers to continue it.
class ExitConfirmWindow : public QDialog {
  Q_OBJECT

 public:
  explicit ExitConfirmWindow(QWidget* parent = nullptr, bool runActive = false);

  QPushButton* ConfirmButton() const { return confirm_; }
  QPushButton* CancelButton() const { return cancel_; }

  // Opens the window modally over `parent`; true when the user chose "确 定".
  static bool Confirm(QWidget* parent, bool runActive = false);

  // What exiting does to a run that is going.
  static QString RunNote();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPushButton* confirm_;
  QPushButton* cancel_;
};

}  // namespace vendral::gui
