#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace vendral::gui {

// The buttons of a Yes/No/Cancel question (是, 否, 取消 in the program's language).
enum class Answer { Yes, No, Cancel };

// Every message box, question and file dialog of the window goes through this, so tests can answer
// them. The boxes open without waiting (no event loop runs inside these calls); the answer comes
// to its callback when the box closes, from the event loop (a test's dialogs may answer at once).
class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // A message with one button; `closed` (may be empty) when it is closed.
  virtual void ShowMessage(QWidget* parent, const QString& text, const QString& caption,
                           std::function<void()> closed = {}) = 0;
  // A question with Yes, No and Cancel and a question icon; Escape and the close box are Cancel.
  virtual void AskYesNoCancel(QWidget* parent, const QString& text, const QString& caption,
                              std::function<void(Answer)> answered) = 0;
  // A question with two buttons of the given captions; true for `acceptText`.
  virtual void Confirm(QWidget* parent, const QString& text, const QString& caption, const QString& acceptText,
                       const QString& rejectText, std::function<void(bool)> answered) = 0;
  // An existing file to open; empty when cancelled. `filter` in Qt's "Name (*.ext)" form.
  virtual void OpenFileName(QWidget* parent, const QString& filter, std::function<void(const QString&)> chosen) = 0;
  // A file to write, which need not exist yet; `suffix` is added when the name has none. Empty when
  // cancelled.
  virtual void SaveFileName(QWidget* parent, const QString& filter, const QString& suffix,
                            std::function<void(const QString&)> chosen) = 0;
};

// The real dialogs: QMessageBox and QFileDialog, opened window-modal over their parent.
class QtDialogs final : public Dialogs {
 public:
  void ShowMessage(QWidget* parent, const QString& text, const QString& caption,
                   std::function<void()> closed = {}) override;
  void AskYesNoCancel(QWidget* parent, const QString& text, const QString& caption,
                      std::function<void(Answer)> answered) override;
  void Confirm(QWidget* parent, const QString& text, const QString& caption, const QString& acceptText,
               const QString& rejectText, std::function<void(bool)> answered) override;
  void OpenFileName(QWidget* parent, const QString& filter, std::function<void(const QString&)> chosen) override;
  void SaveFileName(QWidget* parent, const QString& filter, const QString& suffix,
                    std::function<void(const QString&)> chosen) override;
};

}  // namespace vendral::gui
