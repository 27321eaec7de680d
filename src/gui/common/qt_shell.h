#pragma once

#include <QObject>
#include <QString>
#include <QThread>
#include <functional>

#include "app/shell.h"

class QWidget;

namespace vendral::gui {

class Dialogs;

// The core's Shell in the window. Reporting calls may come from any thread: each is converted on
// the calling thread and handed to the UI thread as one queued call, so a worker never waits for the
// window and every thread's calls arrive in the order it made them. There they come out as signals.
// The dialog calls belong to the UI thread and go through the dialogs seam.
class QtShell final : public QObject, public app::Shell {
  Q_OBJECT

 public:
  // `dialogParent` is where message boxes appear; it may be set later.
  QtShell(Dialogs& dialogs, QObject* parent = nullptr);

  void SetDialogParent(QWidget* parent) { dialogParent_ = parent; }

  void AppendLog(const std::string& line) override;
  void RunPhaseChanged(app::RunPhase phase) override;
  void RunProgressChanged(const app::RunProgress& progress) override;
  void RowSucceeded(collect::RowKey row) override;
  void PackagePathChanged(const std::string& path) override;
  void RunEnded(const app::RunOutcome& outcome) override;
  void ShowMessage(const std::string& text, const std::string& caption) override;
  app::Answer AskYesNoCancel(const std::string& text, const std::string& caption) override;

 signals:
  void logAppended(const QString& line);  // the line without its CR LF
  void phaseChanged(vendral::app::RunPhase phase);
  void progressChanged(const vendral::app::RunProgress& progress);
  void rowSucceeded(vendral::collect::RowKey row);
  void packagePathChanged(const QString& path);
  void runEnded(const vendral::app::RunOutcome& outcome);

 private:
  // Runs `deliver` on the UI thread after every call queued before it.
  void Post(std::function<void()> deliver);
  bool OnUiThread() const { return QThread::currentThread() == thread(); }

  Dialogs& dialogs_;
  QWidget* dialogParent_ = nullptr;
};

}  // namespace vendral::gui
