#include "desktop/run_flow.h"

#include <algorithm>
#include <map>
#include <set>

#include "text/file_store.h"
#include "text/gbk_codec.h"

namespace vendral::desktop {

ControlStates ControlsFor(run::RunPhase phase) {
  const bool idle = phase == run::RunPhase::Idle;
  const bool steerable = phase == run::RunPhase::Running || phase == run::RunPhase::Paused;
  ControlStates states;
  states.add = states.import = states.choosePath = states.list = states.remove = states.clear = states.start = idle;
  states.pause = states.stop = steerable;
  states.exportList = true;
  states.pauseCaption = phase == run::RunPhase::Paused ? "继续" : "暂停";
  states.busy = phase == run::RunPhase::Running || phase == run::RunPhase::Finishing;
  return states;
}

RunFlow::RunFlow(Parts parts) : parts_(std::move(parts)), shell_(parts_.view, *this) {
  run_ = parts_.makeRun(shell_);
  parts_.view.ShowControls(ControlsFor(run::RunPhase::Idle));
}

RunFlow::~RunFlow() {
  run_.reset();
}

bool RunFlow::Active() const {
  return run_ && run_->Controller().Running();
}

run::RunController& RunFlow::Controller() {
  return run_->Controller();
}

bool RunFlow::NeedsKeys() const {
  return run_ && run_->NeedsKeys();
}

void RunFlow::Start() {
  if (deciding_ || Active()) return;
  // Without keys the run could only fail item by item: nothing is asked of the network.
  if (NeedsKeys() && parts_.haveKeys && !parts_.haveKeys()) {
    if (parts_.keysMissing) parts_.keysMissing();
    return;
  }
  const collect::ItemList& list = parts_.list.List();
  if (list.RowCount() == 0 || list.RowCount() > run::kMaxRunRows) {
    ShowStarted(Controller().StartRun(list));  // refused for its rows before anything is taken
    return;
  }
  // The package is taken first and its journal read under the claim, so that what the seller is
  // asked about cannot change behind the question.
  run::ClaimResult claimed = Controller().ClaimPackage();
  if (!claimed.claim) {
    ShowStarted(run::StartResult{claimed.outcome, {}, claimed.storageError, claimed.heldBy});
    return;
  }
  if (claimed.claim->journal || claimed.claim->journalUnreadable) {
    AskAboutInterruptedRun(std::move(*claimed.claim));
    return;
  }
  ShowStarted(Controller().StartClaimed(list, std::move(*claimed.claim), run::StartMode::Fresh));
}

void RunFlow::AskAboutInterruptedRun(run::PackageClaim claim) {
  deciding_ = true;
  // The claim is held until the answer, so no other run takes the package meanwhile.
  auto held = std::make_shared<run::PackageClaim>(std::move(claim));
  auto answered = guard_([this, held](Answer answer) {
    deciding_ = false;
    if (answer == Answer::Yes && held->journal) return ResumeClaimed(std::move(*held));
    if (answer == Answer::No)
      return ShowStarted(Controller().StartClaimed(parts_.list.List(), std::move(*held), run::StartMode::Fresh));
    // 取消: the package goes back untouched, journal and all.
  });
  if (!held->journal) {
    // Nothing can be continued from a journal that cannot be read: start over, or leave it be.
    parts_.view.AskTwoWay(TwoWayQuestion{"提示",
                                         "这个数据包上次的生成中断过，但它的生成记录无法读取：\n" + held->journalPath +
                                             "\n\n是否放弃这个生成记录，重新开始生成？",
                                         "重新开始", "取消"},
                          [answered](bool restart) mutable { answered(restart ? Answer::No : Answer::Cancel); });
    return;
  }
  const int done = static_cast<int>(held->journal->items.size());
  const int left = std::max(0, static_cast<int>(held->journal->header.runRows.size()) - done);
  parts_.view.AskYesNoCancel("提示",
                             "这个数据包上次没有生成完：\n" + held->path.boxText + "\n已完成 " + std::to_string(done) +
                                 " 个宝贝，还有 " + std::to_string(left) +
                                 " 个宝贝没有处理。\r\n\r\n点< 是 >---继续生成这个数据包！\r\n\r\n"
                                 "点< 否 >---重新开始，放弃已完成的宝贝！\r\n\r\n点<取消>---不生成，返回！",
                             answered);
}

void RunFlow::TogglePause() {
  Controller().TogglePause();
}

void RunFlow::ShowStarted(const run::StartResult& started) {
  switch (started.outcome) {
    case run::StartOutcome::EmptyList:
      parts_.log.AppendMessage(text::Utf8ToGbk("  宝贝列表是空的，请先添加宝贝，再生成数据包！"));
      return;
    case run::StartOutcome::TooManyRows:
      parts_.view.ShowMessage("提示", "每次采集数量不超过1000个，如超过，请按帮助拆分为几次分别采集！", {});
      return;
    case run::StartOutcome::StorageRefused:
      parts_.view.ShowMessage("提示", "无法在这个文件夹里写入文件，生成没有开始：\n" + started.storageError->Describe(),
                              {});
      return;
    case run::StartOutcome::PackageInUse:
      parts_.view.ShowMessage("提示",
                              "另一个程序（" + started.heldBy +
                                  "）正在生成这个数据包，生成没有开始。\n"
                                  "请等它结束，或点‘更改’换一个保存位置。",
                              {});
      return;
    case run::StartOutcome::InterruptedRunFound:
      parts_.view.ShowMessage("提示", "这个数据包上次的生成中断过，请重新点“生成数据包”选择继续或重新开始。", {});
      return;
    case run::StartOutcome::Started:
      break;
    default:
      return;
  }
  // The run works on its own copy; the rows it leaves out (no item id) leave the list.
  parts_.list.DeleteKeys(std::set<collect::RowKey>(started.rowsWithoutId.begin(), started.rowsWithoutId.end()));
}

void RunFlow::Stop() {
  // The workers hold while the question is open, so the run cannot end behind it.
  if (asking_ || !Controller().RequestStop()) return;
  asking_ = true;
  parts_.view.AskYesNoCancel("是否将已完成的宝贝生成数据包！",
                             "点< 是 >---中止并将已完成的宝贝生成数据包！\r\n\r\n点< 否 >---直接中止！\r\n\r\n"
                             "点<取消>---不中止返回继续处理！",
                             guard_([this](Answer answer) {
                               asking_ = false;
                               Controller().ResolveStop(answer == Answer::Yes  ? run::StopChoice::WriteFinished
                                                        : answer == Answer::No ? run::StopChoice::Discard
                                                                               : run::StopChoice::Continue);
                             }));
}

void RunFlow::ChoosePath() {
  parts_.view.ChooseFileToSave("逗号分隔符文件", "csv", guard_([this](const std::string& path) {
                                 if (path.empty()) return;
                                 if (Controller().ChoosePath(path))
                                   parts_.view.ShowMessage("提示", "请检查文件名是否正确！", {});
                               }));
}

void RunFlow::ShowLastCompletion() {
  if (lastCompletion_) ShowCompletion(*lastCompletion_);
}

void RunFlow::ShowCompletion(const Completion& completion) {
  if (parts_.showCompletion) {
    parts_.showCompletion(completion);
    return;
  }
  parts_.view.ShowMessage(CompletionTextsFor(completion).caption, CompletionMessage(completion), {});
}

void RunFlow::AppendLog(const std::string& line) {
  parts_.log.AppendCoreLine(line);
}

void RunFlow::RunPhaseChanged(run::RunPhase phase) {
  parts_.view.ShowControls(ControlsFor(phase));
  if (phase_ == run::RunPhase::Idle && phase == run::RunPhase::Running) {
    // A new run: its counts follow at once.
    failed_ = false;
    ended_ = false;
    progress_ = {};
  }
  phase_ = phase;
  ShowBar();
}

void RunFlow::RunProgressChanged(const run::RunProgress& progress) {
  progress_ = progress;
  ShowBar();
}

void RunFlow::ShowBar() {
  RunBar bar{RunBarState::None, progress_.itemsDone, progress_.totalItems};
  if (failed_) {
    bar.state = RunBarState::Failed;
  } else if (ended_) {
    bar = {};  // a worker's late count does not bring back the bar of a run that has ended
  } else {
    switch (phase_) {
      case run::RunPhase::Idle:
        bar = {};
        break;
      case run::RunPhase::Running:
        bar.state = RunBarState::Running;
        break;
      case run::RunPhase::Paused:
        bar.state = RunBarState::Paused;
        break;
      case run::RunPhase::Finishing:
        bar.state = RunBarState::Finishing;
        break;
    }
  }
  // Until the new run's counts come, the bar waits.
  if (bar.state != RunBarState::None && bar.state != RunBarState::Failed && bar.total == 0) return;
  if (bar == shownBar_) return;
  shownBar_ = bar;
  parts_.view.ShowRunBar(bar);
}

void RunFlow::RowSucceeded(collect::RowKey row) {
  parts_.list.MarkWritten(row);
}

void RunFlow::PackagePathChanged(const std::string& path) {
  parts_.view.ShowPackagePath(path.empty() ? PathHint() : path);
}

void RunFlow::RunEnded(const run::RunOutcome& outcome) {
  ended_ = true;
  parts_.list.DeleteKeys(std::set<collect::RowKey>(outcome.writtenRows.begin(), outcome.writtenRows.end()));
  if (outcome.storageFailure) {
    // The bar says the run failed until the seller has read why.
    failed_ = true;
    ShowBar();
    const std::string error = outcome.storageFailure->Describe();
    parts_.view.ShowMessage("提示",
                            outcome.storageFailure->HeldByAnotherProgram()
                                ? "数据包文件正被其他程序打开（例如表格程序），生成已停止：\n" + error +
                                      "\n\n已完成的宝贝保存在生成记录中。关闭那个程序后，下次启动程序时选“是”继续生成。"
                                : "磁盘空间不足或文件夹不可写，生成已停止：\n" + error +
                                      "\n\n已完成的宝贝保存在生成记录中。释放空间后，下次启动程序时可以继续生成。",
                            guard_([this] {
                              failed_ = false;
                              ShowBar();
                            }));
    return;
  }
  if (outcome.completion) {
    lastCompletion_ = CompletionOf(*outcome.completion);
    parts_.view.ShowCompletionButton();
    ShowCompletion(*lastCompletion_);
  }
}

void RunFlow::OfferInterruptedRuns() {
  if (!run_ || Active()) return;
  const std::string folder = run_->JournalFolder();
  if (folder.empty()) return;
  OfferJournal(run::FindJournals(folder), 0);
}

void RunFlow::OfferJournal(std::vector<std::string> paths, size_t next) {
  for (; next < paths.size(); ++next) {
    std::optional<run::JournalContents> journal = run::ReadJournalFile(paths[next]);
    if (!journal) continue;  // another program's file, or one beyond repair: left as it is
    const int done = static_cast<int>(journal->items.size());
    const int left = std::max(0, static_cast<int>(journal->header.runRows.size()) - done);
    const TwoWayQuestion question{"提示",
                                  "上次有一个数据包没有生成完：\n" + journal->header.packagePath + "\n已完成 " +
                                      std::to_string(done) + " 个宝贝，还有 " + std::to_string(left) +
                                      " 个宝贝没有处理。\n\n是否继续生成这个数据包？",
                                  "是", "否"};
    parts_.view.AskTwoWay(question,
                          guard_([this, paths, next, package = journal->header.packagePath](bool resume) mutable {
                            // A run started meanwhile (the seller did not wait for the question) keeps the journal.
                            if (Active() || deciding_) return;
                            if (resume) {
                              ResumeOffered(package);
                              return;  // one run at a time; any others are offered at the next start
                            }
                            // 否 lets the journal go; the list and the pictures stay as they are. A
                            // run that took the journal meanwhile (another process) keeps it.
                            run::DiscardJournal(paths[next]);
                            OfferJournal(std::move(paths), next + 1);
                          }));
    return;
  }
}

void RunFlow::ResumeOffered(const std::string& packagePath) {
  const std::optional<package::PackagePath> path = package::PackageIdentity(packagePath);
  if (!path) return;
  run::ClaimResult claimed = Controller().ClaimPackage(*path);
  if (!claimed.claim) {
    ShowStarted(run::StartResult{claimed.outcome, {}, claimed.storageError, claimed.heldBy});
    return;
  }
  // Read again under the claim: another program may have continued or finished it meanwhile.
  if (!claimed.claim->journal) {
    parts_.view.ShowMessage("提示",
                            "这个数据包的生成记录已经不在了（可能已由另一个程序继续生成完）：\n" + path->boxText, {});
    return;
  }
  ResumeClaimed(std::move(*claimed.claim));
}

void RunFlow::ResumeClaimed(run::PackageClaim claim) {
  // The rows the run still has to do join the list (unless already there); the path box shows
  // the package again, and the run goes on with those rows.
  std::map<std::string, int> pending;
  const auto identity = [](const collect::ItemRow& row) {
    return row.name + '\x1F' + row.id + '\x1F' + row.price + '\x1F' + row.address;
  };
  const run::JournalContents& journal = *claim.journal;
  for (const auto& row : journal.header.runRows) ++pending[identity(row)];
  for (const auto& item : journal.items) --pending[identity(item.listRow)];
  for (const auto& row : parts_.list.List().Rows()) --pending[identity(row)];
  std::vector<collect::ItemRow> joining;
  for (const auto& row : journal.header.runRows) {
    if (pending[identity(row)] <= 0) continue;
    --pending[identity(row)];
    joining.push_back(row);
  }
  if (parts_.list.RowCount() + static_cast<int>(joining.size()) > run::kMaxRunRows) {
    ShowStarted(run::StartResult{run::StartOutcome::TooManyRows, {}, {}, {}});
    return;  // nothing changed; the claim lets the package go
  }
  std::set<collect::RowKey> joined;
  for (auto& row : joining) joined.insert(parts_.list.Append(std::move(row)));
  const run::StartResult started = run_->Resume(parts_.list.List(), std::move(claim));
  if (started.outcome != run::StartOutcome::Started) {
    // The list goes back as it was; the live settings were put back by the refused start.
    parts_.list.DeleteKeys(joined);
    ShowStarted(started);
    return;
  }
  // The journal's settings are the live ones now; the page shows them, so a control touched during
  // the run publishes from them and not from the page's older values.
  if (parts_.settingsReplaced) parts_.settingsReplaced();
  ShowStarted(started);
}

const std::string& PathHint() {
  static const std::string hint = "点‘更改’可设置数据包保存位置，如不设置，默认保存在桌面！";
  return hint;
}

}  // namespace vendral::desktop
