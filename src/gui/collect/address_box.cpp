#include "gui/collect/address_box.h"

#include <QFocusEvent>
#include <QMouseEvent>

namespace vendral::gui {

AddressBox::AddressBox(QWidget* parent) : QLineEdit(parent) {
  setObjectName(QStringLiteral("编辑框1"));
  setAccessibleName(QStringLiteral("商品地址"));
}

void AddressBox::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit pressed();
  QLineEdit::mousePressEvent(event);
}

void AddressBox::focusOutEvent(QFocusEvent* event) {
  // A pop-up (the edit's own context menu) takes the focus only for a moment.
  if (event->reason() != Qt::PopupFocusReason) emit left();
  QLineEdit::focusOutEvent(event);
}

}  // namespace vendral::gui
