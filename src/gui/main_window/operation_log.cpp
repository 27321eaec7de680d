#include "gui/main_window/operation_log.h"

#include <QScrollBar>
#include <QTextCursor>

namespace vendral::gui {

OperationLog::OperationLog(QWidget* parent) : QPlainTextEdit(parent) {
  setObjectName(QStringLiteral("编辑框2"));
  setAccessibleName(QStringLiteral("操作记录"));
  setReadOnly(true);
  setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
  // Tab leaves the log instead of being swallowed, so the keyboard can move on.
  setTabChangesFocus(true);
}

void OperationLog::AppendLine(const QString& line) {
  // Each line is a block of the document, which drops its first blocks beyond the limit.
  QTextCursor cursor(document());
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(line + QLatin1Char('\n'));
  verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

}  // namespace vendral::gui
