#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "desktop/desktop_view.h"
#include "support/gated_run.h"

namespace vendral::desktoptest {

// A window without a display: it keeps what it was told, holds every question until the test answers
// it, and runs posted calls when the test drains them (the test's thread is the UI thread).
class FakeView final : public desktop::DesktopView {
 public:
  void Post(std::function<void()> call) override {
    std::lock_guard lock(mutex_);
    posted_.push_back(std::move(call));
  }
  // Runs the posted calls, those they post included; returns how many ran.
  int Drain() {
    int ran = 0;
    for (;;) {
      std::function<void()> call;
      {
        std::lock_guard lock(mutex_);
        if (posted_.empty()) return ran;
        call = std::move(posted_.front());
        posted_.pop_front();
      }
      call();
      ++ran;
    }
  }
  // Drains until `done` holds, for at most ten seconds.
  bool WaitFor(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      if (Drain() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }

  void ShowBanner(int picture, const std::string& text) override {
    bannerPicture = picture;
    bannerText = text;
  }
  void ShowAddressLabel(const std::string& text) override { addressLabel = text; }
  void ShowAddressText(const std::string& text) override { addressText = text; }
  void ShowTab(desktop::Tab shown) override { tab = shown; }
  void SelectHeaderAction(int number) override { headerAction = number; }
  void ShowControls(const desktop::ControlStates& states) override { controls = states; }
  void ShowPackagePath(const std::string& text) override { packagePath = text; }
  void ShowListReset(int rowCount) override {
    shownRows = rowCount;
    selected.clear();
  }
  void ShowRowsAppended(int first, int rows) override { shownRows = first + rows; }
  void ShowRowSelected(int index) override { selected.push_back(index); }
  void ShowCount(int rows) override { count = rows; }
  void ShowCompletionButton() override { completionButton = true; }
  void AppendLogLine(const std::string& line) override { log.push_back(line); }

  void ShowMessage(const std::string& caption, const std::string& text, std::function<void()> done) override {
    messages.push_back(caption + ": " + text);
    if (done) done();
  }
  void AskYesNoCancel(const std::string& caption, const std::string& text,
                      std::function<void(desktop::Answer)> answered) override {
    questions.push_back(caption + ": " + text);
    pendingAnswer = std::move(answered);
  }
  void AskTwoWay(const desktop::TwoWayQuestion& question, std::function<void(bool)> answered) override {
    questions.push_back(question.caption + ": " + question.text + " [" + question.accept + "/" + question.reject + "]");
    pendingChoice = std::move(answered);
  }
  void AskExit(const desktop::ExitQuestion& question, std::function<void(bool)> answered) override {
    questions.push_back(question.caption + ": " + (question.runNote.empty() ? "" : question.runNote + " | ") +
                        question.text);
    pendingChoice = std::move(answered);
  }
  void AskPageRange(desktop::PageRangeQuestion question) override { pageRange = std::move(question); }
  void ClosePageRange() override { pageRange.reset(); }
  void ChooseFileToOpen(const std::string& filter, const std::string&,
                        std::function<void(const std::string&)> chosen) override {
    filters.push_back(filter);
    chosen(NextFile());
  }
  void ChooseFileToSave(const std::string& filter, const std::string&,
                        std::function<void(const std::string&)> chosen) override {
    filters.push_back(filter);
    chosen(NextFile());
  }
  bool OpenWithSystem(const std::string& address) override {
    opened.push_back(address);
    return opens;
  }
  void CopyToClipboard(const std::string& text) override { clipboard = text; }
  void CloseMainWindow(desktop::CloseAction action) override { closes.push_back(action); }
  void ShowSettings(const desktop::SettingsFields& fields) override {
    settings = fields;
    ++settingsShown;
  }
  void ShowKeysNotice(const std::string& text) override { keysNotice = text; }
  void ShowKeyPage(const desktop::KeyPageFields& fields) override { keyPage = fields; }
  void OpenKeyPage() override { ++keyPageOpened; }
  void BringToFront() override { ++broughtToFront; }
  void ShowRunBar(const desktop::RunBar& bar) override { bars.push_back(bar); }
  void ShowTrayNotice(const desktop::TrayNotice& notice) override {
    notices.push_back(notice.title + ": " + notice.text);
  }

  // Answers the open Yes/No/Cancel question.
  void Answer(desktop::Answer answer) {
    auto answered = std::move(pendingAnswer);
    pendingAnswer = nullptr;
    answered(answer);
  }
  // Answers the open two-way or exit question.
  void Choose(bool accept) {
    auto answered = std::move(pendingChoice);
    pendingChoice = nullptr;
    answered(accept);
  }

  int bannerPicture = 0;
  std::string bannerText, addressLabel, addressText, packagePath, clipboard;
  std::optional<desktop::Tab> tab;
  int headerAction = 0;
  desktop::ControlStates controls;
  int shownRows = 0;
  int count = -1;
  std::vector<int> selected;
  bool completionButton = false;
  std::vector<std::string> log, messages, questions, filters, opened;
  std::deque<std::string> files;  // the chosen files in turn; an empty entry (or none left) cancels
  bool opens = true;              // whether the system opens what it is given
  std::vector<desktop::CloseAction> closes;
  std::function<void(desktop::Answer)> pendingAnswer;
  std::function<void(bool)> pendingChoice;
  std::optional<desktop::PageRangeQuestion> pageRange;
  desktop::SettingsFields settings;
  int settingsShown = 0;
  std::string keysNotice;
  desktop::KeyPageFields keyPage;
  int keyPageOpened = 0;
  int broughtToFront = 0;
  std::vector<desktop::RunBar> bars;
  std::vector<std::string> notices;

 private:
  std::string NextFile() {
    if (files.empty()) return {};
    std::string next = files.front();
    files.pop_front();
    return next;
  }

  std::mutex mutex_;  // guards posted_
  std::deque<std::function<void()>> posted_;
};

using testing::FakeRun;
using testing::GatedProcessor;

}  // namespace vendral::desktoptest
