#pragma once

#include <QPlainTextEdit>

namespace vendral::gui {

// The OperationLog `编辑框2`: read-only; every line appended goes at the end and is scrolled to. It
// holds as many lines as its maximum block count allows (the program's bound).
class OperationLog final : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit OperationLog(QWidget* parent = nullptr);

  // Appends one line (without its line break).
  void AppendLine(const QString& line);
};

}  // namespace vendral::gui
