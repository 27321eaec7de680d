#include "gui/collect/address_box.h"

#include <QFocusEvent>
#include <QMouseEvent>

#include "gui/main_window/mode_table.h"

namespace vendral::gui {

AddressBox::AddressBox(QWidget* parent) : QLineEdit(parent), modePlaceholder_(PlaceholderForMode({})) {
  setObjectName(QStringLiteral("编辑框1"));
  setAccessibleName(QStringLiteral("商品地址"));
  setText(modePlaceholder_);
}

void AddressBox::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && IsAddressPlaceholder(text())) clear();
  QLineEdit::mousePressEvent(event);
}

void AddressBox::focusOutEvent(QFocusEvent* event) {
  // A pop-up (the edit's own context menu) takes the focus only for a moment.
  if (event->reason() != Qt::PopupFocusReason && text().isEmpty()) setText(modePlaceholder_);
  QLineEdit::focusOutEvent(event);
}

}  // namespace vendral::gui
