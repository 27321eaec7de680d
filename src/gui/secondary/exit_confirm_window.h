#pragma once

#include <QDialog>
#include <functional>

#include "desktop/desktop_view.h"

class QPushButton;

namespace vendral::gui {

// "退出程序？", 273 x 163: asks whether the program should end, in desktop::ExitQuestion's words.
// "确 定" accepts, "取 消" and the Escape key reject. While a run is going the window is taller and
// says first what becomes of the run.
class ExitConfirmWindow : public QDialog {
  Q_OBJECT

 public:
  explicit ExitConfirmWindow(QWidget* parent = nullptr, bool runActive = false);
  ExitConfirmWindow(QWidget* parent, const desktop::ExitQuestion& question);

  QPushButton* ConfirmButton() const { return confirm_; }
  QPushButton* CancelButton() const { return cancel_; }

  // Opens the window modally over `parent` and waits; true when the user chose "确 定".
  static bool Confirm(QWidget* parent, bool runActive = false);
  // Opens the window modally over `parent` without waiting; `answered` comes when it closes.
  static void Ask(QWidget* parent, const desktop::ExitQuestion& question, std::function<void(bool)> answered);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPushButton* confirm_;
  QPushButton* cancel_;
};

}  // namespace vendral::gui
