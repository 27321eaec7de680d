#pragma once

#include <QPlainTextEdit>
#include <functional>

namespace vendral::gui {

// The OperationLog `编辑框2`: read-only, starting with the three introduction paragraphs; every line
// appended goes at the end and is scrolled to. It holds the last kShownLines lines only (a long run
// writes hundreds of thousands of characters, which a text widget grows slow with); the whole log
// goes to the keeper, a file per day.
class OperationLog final : public QPlainTextEdit {
  Q_OBJECT

 public:
  static constexpr int kShownLines = 3000;

  // Keeps one line somewhere lasting; false when it could not.
  using Keeper = std::function<bool(const QString& line)>;

  explicit OperationLog(QWidget* parent = nullptr);

  // Where every appended line is kept besides the widget; empty: nowhere. When keeping fails, the
  // line `failureLine` makes is shown once (until a line is kept again).
  void SetKeeper(Keeper keeper, std::function<QString()> failureLine);

  // Appends one line (without its line break).
  void AppendLine(const QString& line);

  static QString IntroductionText();

 private:
  void Show(const QString& line);

  Keeper keeper_;
  std::function<QString()> failureLine_;
  bool keeperFailed_ = false;  // the failure line is shown once, not for every line after
};

}  // namespace vendral::gui
