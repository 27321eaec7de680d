#pragma once

#include <QString>

class QWidget;

namespace vendral::gui {

// The buttons of a Yes/No/Cancel question (是, 否, 取消 in the program's language).
enum class Answer { Yes, No, Cancel };

// Every message box and file dialog of the window goes through this, so tests can answer them.
class Dialogs {
 public:
  virtual ~Dialogs() = default;

  virtual void ShowMessage(QWidget* parent, const QString& text, const QString& caption) = 0;
  // A question with Yes, No and Cancel and a question icon.
  virtual Answer AskYesNoCancel(QWidget* parent, const QString& text, const QString& caption) = 0;
  // A question with two buttons of the given captions; true for `acceptText`.
  virtual bool Confirm(QWidget* parent, const QString& text, const QString& caption, const QString& acceptText,
                       const QString& rejectText) = 0;
  // An existing file to open; empty when cancelled. `filter` in Qt's "Name (*.ext)" form.
  virtual QString OpenFileName(QWidget* parent, const QString& filter) = 0;
  // A file to write, which need not exist yet; `suffix` is added when the name has none. Empty when
  // cancelled.
  virtual QString SaveFileName(QWidget* parent, const QString& filter, const QString& suffix) = 0;
};

// The real dialogs: QMessageBox and QFileDialog.
class QtDialogs final : public Dialogs {
 public:
  void ShowMessage(QWidget* parent, const QString& text, const QString& caption) override;
  Answer AskYesNoCancel(QWidget* parent, const QString& text, const QString& caption) override;
  bool Confirm(QWidget* parent, const QString& text, const QString& caption, const QString& acceptText,
               const QString& rejectText) override;
  QString OpenFileName(QWidget* parent, const QString& filter) override;
  QString SaveFileName(QWidget* parent, const QString& filter, const QString& suffix) override;
};

}  // namespace vendral::gui
