#include "gui/common/qt_shell.h"

#include "gui/common/qt_text.h"

namespace vendral::gui {

QtShell::QtShell(QObject* parent) : QObject(parent) {}

void QtShell::Post(std::function<void()> deliver) {
  // Queued even on the UI thread: the core calls in while it holds its own state, and the window's
  // handlers call back into the core.
  QMetaObject::invokeMethod(this, std::move(deliver), Qt::QueuedConnection);
}

void QtShell::AppendLog(const std::string& line) {
  Post([this, line] { emit logAppended(FromLogLine(line)); });
}

void QtShell::RunPhaseChanged(package::RunPhase phase) {
  Post([this, phase] { emit phaseChanged(phase); });
}

void QtShell::RunProgressChanged(const package::RunProgress& progress) {
  Post([this, progress] { emit progressChanged(progress); });
}

void QtShell::RowSucceeded(collect::RowKey row) {
  Post([this, row] { emit rowSucceeded(row); });
}

void QtShell::PackagePathChanged(const std::string& path) {
  Post([this, path] { emit packagePathChanged(FromFileName(path)); });
}

void QtShell::RunEnded(const package::RunOutcome& outcome) {
  Post([this, outcome] { emit runEnded(outcome); });
}

}  // namespace vendral::gui
