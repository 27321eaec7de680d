#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop/completion.h"
#include "desktop/desktop_view.h"
#include "desktop/guarded_call.h"
#include "desktop/item_list_flow.h"
#include "desktop/operation_log.h"
#include "desktop/posting_shell.h"
#include "desktop/run_wiring.h"
#include "run/run_journal.h"

namespace vendral::desktop {

// Enabled states and the pause caption in a run phase: while a run goes the list and its commands
// are off; pause and stop steer a running or paused run, and nothing can steer a finishing one.
ControlStates ControlsFor(run::RunPhase phase);

// The hint the save-path box shows while no package path is chosen.
const std::string& PathHint();

// A generation run from the window: "生成数据包", "暂停"/"继续", "停止" and its question with three
// answers, the package path's choice, the run's reports, the completion window, and the offer at
// start to continue an interrupted run.
class RunFlow final : private run::RunShell {
 public:
  struct Parts {
    DesktopView& view;
    ItemListFlow& list;
    OperationLog& log;
    RunWiringFactory makeRun;
    // Opens the completion window of a finished run; empty: a message box with the three counts.
    std::function<void(const Completion&)> showCompletion;
    // A resumed run's settings became the live ones: the settings page shows them.
    std::function<void()> settingsReplaced;
    // Whether there are enough application keys for a run that needs them; empty: there are.
    std::function<bool()> haveKeys{};
    // "生成数据包" found too few keys: the seller is told (nothing is asked of the network).
    std::function<void()> keysMissing{};
  };

  explicit RunFlow(Parts parts);
  // The run goes first: its workers report through the shell until they are joined.
  ~RunFlow() override;

  bool Active() const;
  // Whether the run needs the application keys (the real one does; a test's may not).
  bool NeedsKeys() const;
  run::RunController& Controller();

  void Start();
  void TogglePause();
  // Holds the workers and asks whether to write what is done (是), drop it (否) or go on (取消).
  void Stop();
  // "更改": the package's path, chosen by the seller.
  void ChoosePath();
  // "复制结果": the last completion window again.
  void ShowLastCompletion();
  // Asks, for each interrupted run whose journal is found, whether to continue it (是: it goes on
  // with the rows it had left; 否: its journal goes). One run at a time: after a 是 the others wait
  // for the next start.
  void OfferInterruptedRuns();
  // A question about the package is open: the package is held for this window until it is answered.
  bool Deciding() const { return deciding_; }

 private:
  void AppendLog(const std::string& line) override;
  void RunPhaseChanged(run::RunPhase phase) override;
  void RunProgressChanged(const run::RunProgress& progress) override;
  void RowSucceeded(collect::RowKey row) override;
  void PackagePathChanged(const std::string& path) override;
  void RunEnded(const run::RunOutcome& outcome) override;

  // The run's bar (desktop::RunBar) after a change of phase, progress or failure.
  void ShowBar();
  void ShowStarted(const run::StartResult& started);
  void ShowCompletion(const Completion& completion);
  void OfferJournal(std::vector<std::string> paths, size_t next);
  // The seller said 是 to continue the journal's run: the package is claimed, its journal read again
  // under the claim, and only then is anything changed.
  void ResumeOffered(const std::string& packagePath);
  // Continues the claim's journal: its rows that are left join the list, the run starts with the
  // journal's settings; a refused start takes the rows out again and changes nothing else.
  void ResumeClaimed(run::PackageClaim claim);
  // "生成数据包" met an interrupted run of the same package: continue it, start over, or not now.
  void AskAboutInterruptedRun(run::PackageClaim claim);

  Parts parts_;
  PostingShell shell_;  // outlives the run below
  std::unique_ptr<RunWiring> run_;
  std::optional<Completion> lastCompletion_;
  bool asking_ = false;    // the stop question is open
  bool deciding_ = false;  // the interrupted-run question of "生成数据包" is open
  run::RunPhase phase_ = run::RunPhase::Idle;
  run::RunProgress progress_;
  bool ended_ = false;   // the run has ended; the next one starts the bar again
  bool failed_ = false;  // the run stopped on an error the seller has not closed yet
  RunBar shownBar_;
  CallGuard guard_;
};

}  // namespace vendral::desktop
