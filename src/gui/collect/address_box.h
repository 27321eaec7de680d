#pragma once

#include <QLineEdit>

namespace vendral::gui {

// The address box `编辑框1`. It reports a left-button press and the focus leaving it; the program
// decides what becomes of its text (its placeholders are real text).
class AddressBox final : public QLineEdit {
  Q_OBJECT

 public:
  explicit AddressBox(QWidget* parent = nullptr);

 signals:
  void pressed();
  void left();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
};

}  // namespace vendral::gui
