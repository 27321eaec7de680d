#pragma once

#include <functional>

#include "desktop/desktop_view.h"
#include "desktop/guarded_call.h"
#include "run/run_shell.h"

namespace vendral::desktop {

// A generation run's reports handed to the UI thread. Reporting calls may come from any thread: each
// becomes one posted call carrying the core's values unchanged, so a worker never waits for the
// window and every thread's calls arrive in the order it made them. On the UI thread they go to
// `target`, for as long as this object lives.
class PostingShell final : public run::RunShell {
 public:
  PostingShell(DesktopView& view, run::RunShell& target) : view_(view), target_(target) {}

  void AppendLog(const std::string& line) override {
    Post([this, line] { target_.AppendLog(line); });
  }
  void RunPhaseChanged(run::RunPhase phase) override {
    Post([this, phase] { target_.RunPhaseChanged(phase); });
  }
  void RunProgressChanged(const run::RunProgress& progress) override {
    Post([this, progress] { target_.RunProgressChanged(progress); });
  }
  void RowSucceeded(collect::RowKey row) override {
    Post([this, row] { target_.RowSucceeded(row); });
  }
  void PackagePathChanged(const std::string& path) override {
    Post([this, path] { target_.PackagePathChanged(path); });
  }
  void RunEnded(const run::RunOutcome& outcome) override {
    Post([this, outcome] { target_.RunEnded(outcome); });
  }

 private:
  // The guard is made on the UI thread and only read here; its check runs on the UI thread.
  void Post(std::function<void()> deliver) { view_.Post(guard_(std::move(deliver))); }

  DesktopView& view_;
  run::RunShell& target_;
  CallGuard guard_;
};

}  // namespace vendral::desktop
