#pragma once

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <cerrno>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "app/app_state.h"
#include "desktop/collect_commands.h"
#include "desktop/run_wiring.h"
#include "gui/common/dialogs.h"
#include "gui/main_window/main_window.h"
#include "support/gated_run.h"
#include "text/local_time.h"

namespace vendral::guitest {

// Returns once every call already queued on the UI thread has run: a call queued now runs after
// them. For checks that something queued did not happen, in place of waiting a fixed time.
inline void RunQueuedCalls() {
  bool ran = false;
  QTimer::singleShot(0, [&ran] { ran = true; });
  QTRY_VERIFY(ran);
}

// Answers the window's dialogs from queues and records what they showed ("caption: text").
class ScriptedDialogs final : public gui::Dialogs {
 public:
  void ShowMessage(QWidget*, const QString& text, const QString& caption, std::function<void()> closed) override {
    messages << caption + QStringLiteral(": ") + text;
    if (closed) closed();
  }
  void AskYesNoCancel(QWidget*, const QString& text, const QString& caption,
                      std::function<void(gui::Answer)> answered) override {
    questions << caption + QStringLiteral(": ") + text;
    if (whileAsking) whileAsking();
    gui::Answer answer = gui::Answer::Cancel;
    if (!answers.empty()) {
      answer = answers.front();
      answers.pop_front();
    }
    answered(answer);
  }
  void Confirm(QWidget*, const QString& text, const QString& caption, const QString& acceptText,
               const QString& rejectText, std::function<void(bool)> answered) override {
    questions << caption + QStringLiteral(": ") + text + QStringLiteral(" [") + acceptText + QStringLiteral("/") +
                     rejectText + QStringLiteral("]");
    answered(confirmAnswer);
  }
  void OpenFileName(QWidget*, const QString& filter, std::function<void(const QString&)> chosen) override {
    filters << filter;
    chosen(NextFile());
  }
  void SaveFileName(QWidget*, const QString& filter, const QString&,
                    std::function<void(const QString&)> chosen) override {
    filters << filter;
    chosen(NextFile());
  }

  QStringList messages;
  QStringList questions;
  QStringList filters;
  std::deque<gui::Answer> answers;
  std::function<void()> whileAsking;  // runs while a Yes/No/Cancel question is open
  std::deque<QString> files;          // an empty entry (or none left) cancels the dialog
  bool confirmAnswer = false;

 private:
  QString NextFile() {
    if (files.empty()) return {};
    QString next = files.front();
    files.pop_front();
    return next;
  }
};

using testing::FakeRun;
using testing::GatedProcessor;

// A main window over fakes: scripted dialogs, gated items, a scratch data folder.
struct WindowFixture {
  WindowFixture() {
    folder = std::make_unique<QTemporaryDir>();
    parts.trayAvailable = [this] { return trayAvailable; };
    parts.showCompletion = [this](const desktop::Completion& data) { completions.push_back(data); };
    parts.openUrl = [this](const QUrl& url) { opened << url.toString(); };
  }
  gui::MainWindow& Make() {
    const std::string desktop = folder->path().toStdString() + "/desktop";
    window = std::make_unique<gui::MainWindow>(gui::MainWindowDeps{
        state, realDialogs != nullptr ? *realDialogs : dialogs, collect,
        [this, desktop](run::RunShell& shell) { return std::make_unique<FakeRun>(shell, clock, desktop, release); },
        parts, folder->path().toStdString() + "/options/options.ini", clock, logFolder});
    return *window;
  }
  QString Path(const QString& name) const { return folder->path() + QLatin1Char('/') + name; }

  std::unique_ptr<QTemporaryDir> folder;
  app::AppState state;
  ScriptedDialogs dialogs;
  gui::Dialogs* realDialogs = nullptr;  // set: the window's dialogs instead of the scripted ones
  std::string logFolder;                // the log's daily files; empty: none
  desktop::CollectCommands collect;
  gui::WindowParts parts;
  text::SystemLocalClock clock;
  std::atomic<bool> release{false};
  bool trayAvailable = true;
  std::vector<desktop::Completion> completions;
  QStringList opened;
  std::unique_ptr<gui::MainWindow> window;
};

}  // namespace vendral::guitest
