#include "gui/common/qt_shell.h"

#include "gui/common/dialogs.h"
#include "gui/common/qt_text.h"

namespace vendral::gui {

QtShell::QtShell(Dialogs& dialogs, QObject* parent) : QObject(parent), dialogs_(dialogs) {}

void QtShell::Post(std::function<void()> deliver) {
  // Queued even on the UI thread: the core calls in while it holds its own state, and the window's
  // handlers call back into the core.
  QMetaObject::invokeMethod(this, std::move(deliver), Qt::QueuedConnection);
}

void QtShell::AppendLog(const std::string& line) {
  Post([this, shown = FromLogLine(line)] { emit logAppended(shown); });
}

void QtShell::RunPhaseChanged(app::RunPhase phase) {
  Post([this, phase] { emit phaseChanged(phase); });
}

void QtShell::RunProgressChanged(const app::RunProgress& progress) {
  Post([this, progress] { emit progressChanged(progress); });
}

void QtShell::RowSucceeded(collect::RowKey row) {
  Post([this, row] { emit rowSucceeded(row); });
}

void QtShell::PackagePathChanged(const std::string& path) {
  Post([this, shown = FromFileName(path)] { emit packagePathChanged(shown); });
}

void QtShell::RunEnded(const app::RunOutcome& outcome) {
  Post([this, outcome] { emit runEnded(outcome); });
}

void QtShell::ShowMessage(const std::string& text, const std::string& caption) {
  const QString shownText = FromGbk(text);
  const QString shownCaption = FromGbk(caption);
  if (!OnUiThread()) {
    // Only the UI thread may open a dialog; a stray call from elsewhere still reaches the user.
    Post([this, shownText, shownCaption] { dialogs_.ShowMessage(dialogParent_, shownText, shownCaption); });
    return;
  }
  dialogs_.ShowMessage(dialogParent_, shownText, shownCaption);
}

app::Answer QtShell::AskYesNoCancel(const std::string& text, const std::string& caption) {
  // A worker must never wait for a person; off the UI thread the question changes nothing.
  if (!OnUiThread()) return app::Answer::Cancel;
  return dialogs_.AskYesNoCancel(dialogParent_, FromGbk(text), FromGbk(caption));
}

}  // namespace vendral::gui
