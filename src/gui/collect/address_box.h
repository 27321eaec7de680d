#pragma once

#include <QLineEdit>

namespace vendral::gui {

// The address box `编辑框1`. Its placeholders are real text, as the collection commands read them:
// a mouse press clears any of the three, and leaving the box empty writes the current mode's back.
class AddressBox final : public QLineEdit {
  Q_OBJECT

 public:
  explicit AddressBox(QWidget* parent = nullptr);

  // The placeholder written back when the box is left empty.
  void SetModePlaceholder(const QString& placeholder) { modePlaceholder_ = placeholder; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  QString modePlaceholder_;
};

}  // namespace vendral::gui
