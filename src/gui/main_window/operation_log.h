#pragma once

#include <QPlainTextEdit>

namespace vendral::gui {

// The OperationLog `编辑框2`: read-only, starting with the three introduction paragraphs; every line
// appended goes at the end and is scrolled to.
class OperationLog final : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit OperationLog(QWidget* parent = nullptr);

  // Appends one line (without its line break).
  void AppendLine(const QString& line);

  static QString IntroductionText();
};

}  // namespace vendral::gui
