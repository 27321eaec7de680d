#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "package/run_shell.h"

namespace vendral::gui {

// A generation run's reports in the window. Reporting calls may come from any thread: each hands the
// core's values (GBK bytes, file-name bytes) unchanged to the UI thread as one queued call, so a
// worker never waits for the window, never makes a Qt value, and every thread's calls arrive in the
// order it made them. On the UI thread the texts become QStrings and come out as signals.
class QtShell final : public QObject, public package::RunShell {
  Q_OBJECT

 public:
  explicit QtShell(QObject* parent = nullptr);

  void AppendLog(const std::string& line) override;
  void RunPhaseChanged(package::RunPhase phase) override;
  void RunProgressChanged(const package::RunProgress& progress) override;
  void RowSucceeded(collect::RowKey row) override;
  void PackagePathChanged(const std::string& path) override;
  void RunEnded(const package::RunOutcome& outcome) override;

 signals:
  void logAppended(const QString& line);  // the line without its CR LF
  void phaseChanged(vendral::package::RunPhase phase);
  void progressChanged(const vendral::package::RunProgress& progress);
  void rowSucceeded(vendral::collect::RowKey row);
  void packagePathChanged(const QString& path);
  void runEnded(const vendral::package::RunOutcome& outcome);

 private:
  // Runs `deliver` on the UI thread after every call queued before it.
  void Post(std::function<void()> deliver);
};

}  // namespace vendral::gui
