#include "run/run_control.h"

#include <condition_variable>
#include <filesystem>
#include <set>

#include <unordered_map>

#include "item/log_text.h"
#include "package/banned_terms.h"
#include "package/csv_layout.h"
#include "text/gbk_codec.h"
#include "text/gbk_literal.h"
#include "text/utf8_path.h"

namespace vendral::run {

// Named rather than anonymous: RunController::Impl, which has external linkage, holds these.
namespace controller_detail {

// The workers and the finisher of one run. Workers of a stopped run may still be finishing a
// request when the next run starts; they are joined once they have left, never waited for on the
// UI thread.
struct RunThreads {
  std::shared_ptr<RunState> state;
  std::vector<std::thread> workers;
  std::shared_ptr<std::atomic<int>> workersExited = std::make_shared<std::atomic<int>>(0);
};

}  // namespace controller_detail

namespace {

using controller_detail::RunThreads;
using namespace text::literals;

// A lock another run holds, or one that could not be taken.
ClaimResult Refused(StartOutcome outcome, const text::LockAttempt& attempt) {
  ClaimResult result;
  result.outcome = outcome;
  if (attempt.holder) {
    result.outcome = StartOutcome::PackageInUse;
    result.heldBy = *attempt.holder;
  } else if (attempt.error) {
    result.outcome = StartOutcome::StorageRefused;
    result.storageError = attempt.error;
  }
  return result;
}

}  // namespace

struct RunController::Impl {
  Impl(RunShell& shellIn, const text::LocalClock& clockIn, ItemProcessorFactory processorsIn, RowsCleaner cleanerIn,
       RunSettings settingsIn, std::function<package::PackageLayout()> packageLayoutIn, text::FileStore& filesIn)
      : shell(shellIn),
        clock(clockIn),
        processors(std::move(processorsIn)),
        cleaner(std::move(cleanerIn)),
        settings(std::move(settingsIn)),
        packageLayout(std::move(packageLayoutIn)),
        files(filesIn) {}

  RunShell& shell;
  const text::LocalClock& clock;
  ItemProcessorFactory processors;
  RowsCleaner cleaner;
  RunSettings settings;
  std::function<package::PackageLayout()> packageLayout;
  text::FileStore& files;

  std::optional<package::PackagePath> chosenPath;  // UI thread only; empty while the box shows the hint

  mutable std::mutex stateMutex;  // guards run, current, retired, finisher, phase, ended, stopQuestionOpen
  std::condition_variable idle;
  std::condition_variable questionClosed;
  std::shared_ptr<RunState> run;
  RunThreads current;
  std::vector<RunThreads> retired;  // stopped runs whose workers may still be leaving
  std::thread finisher;             // writes the package of a run stopped with Yes
  RunPhase phase = RunPhase::Idle;
  bool ended = false;                        // the run's end (finish or stop) has been claimed
  bool stopQuestionOpen = false;             // between RequestStop and ResolveStop; the run cannot end meanwhile
  std::atomic<bool> chosenPathReset{false};  // set when a run ends; the box shows the hint again

  void Log(const std::string& message) { shell.AppendLog(text::LogTime(clock.Now()) + message + "\r\n"); }

  void SetPhase(RunPhase next) {
    {
      std::lock_guard lock(stateMutex);
      phase = next;
    }
    shell.RunPhaseChanged(next);
    if (next == RunPhase::Idle) idle.notify_all();
  }

  // Claims the end of the run for its last worker, once: the last worker's finish and a stop cannot
  // both end it. While the stop question is open the worker waits for the answer, so that no run
  // finishes behind the question. A worker of an earlier run that is still leaving (its run ended
  // on a storage failure) can never claim the end of the run started after it.
  bool ClaimEnd(const RunState& state) {
    std::unique_lock lock(stateMutex);
    questionClosed.wait(lock, [&] { return !stopQuestionOpen || run.get() != &state; });
    if (ended || run.get() != &state) return false;
    ended = true;
    return true;
  }

  static std::optional<int> ClaimNextRow(RunState& state) {
    int claimed = state.rowsClaimed.load();
    while (claimed < state.totalItems) {
      if (state.rowsClaimed.compare_exchange_weak(claimed, claimed + 1)) return claimed;
    }
    return std::nullopt;
  }

  // Journals the item's row, then counts it. A journal that cannot take it stops the run: an item
  // counted but not on the disk would be lost by a crash.
  std::optional<text::FileError> AppendPackageRow(RunState& state, ItemOutcome& item, int rowIndex, bool incomplete) {
    std::lock_guard lock(state.rowsMutex);
    if (state.rowsClosed) return std::nullopt;  // the run's end already took the rows
    const size_t index = static_cast<size_t>(rowIndex);
    if (auto error = state.journal->Append({state.rows[index], *item.row, std::move(item.pictureFiles)})) return error;
    const collect::RowKey key = state.rowKeys[index];
    state.writtenRows.push_back(key);
    ++state.successCount;
    if (incomplete) ++state.incompleteCount;
    // Reported under the lock, so that the mark always reaches the front end before the run's end.
    shell.RowSucceeded(key);
    return std::nullopt;
  }

  // Reported under the rows lock, so that the counts the front end sees never go backwards.
  void ReportProgress(RunState& state) {
    std::lock_guard lock(state.rowsMutex);
    shell.RunProgressChanged(
        RunProgress{state.totalItems, ++state.itemsDone, state.successCount, state.incompleteCount});
  }

  // Closes the rows to further appends (a stopped worker may still finish its item); the counts
  // and the written rows are final from here on.
  static void CloseRows(RunState& state) {
    std::lock_guard lock(state.rowsMutex);
    state.rowsClosed = true;
    state.failureCount = state.totalItems - state.successCount;
  }

  // The package's rows as the journal holds them: an earlier run's items first when resumed, then
  // this run's in the order they finished. None when the journal cannot be read back (logged).
  std::optional<std::vector<std::string>> JournaledRows(RunState& state) {
    const std::optional<JournalContents> contents = ReadJournalFile(state.journal->Path());
    if (!contents) {
      Log(" 文件写入失败！无法读取生成记录 "_gbk + text::Utf8ToGbk(state.journal->Path()));
      return std::nullopt;
    }
    std::vector<std::string> rows;
    rows.reserve(contents->items.size());
    for (const JournalItem& item : contents->items) rows.push_back(item.packageRow);
    return rows;
  }

  // Writes the CSV from the cleaned rows and logs the outcome; the journal goes once the package
  // is on the disk. Returns whether the file was written.
  bool WriteRows(RunState& state, const std::vector<std::string>& rows) {
    const std::vector<std::string_view> views(rows.begin(), rows.end());
    const auto package = [&](const text::WritePiece& write) {
      package::WritePackagePieces(views, state.layout, write);
    };
    if (const auto error = files.ReplaceFileInPieces(state.packagePath, package)) {
      Log(" 文件写入失败！"_gbk + text::Utf8ToGbk(error->Describe()));
      if (error->HeldByAnotherProgram())
        Log("  数据包文件正被其他程序打开：关闭它之后继续生成，已完成的宝贝都保存在生成记录中"_gbk);
      if (error->StopsTheRun()) state.storageFailure = error;
      return false;
    }
    state.packageWritten = true;
    if (const auto error = state.journal->Finish())
      Log("  生成记录没有删除，下次启动时不会再提示继续："_gbk + text::Utf8ToGbk(error->Describe()));
    Log(" 文件写成功！"_gbk);
    Log(" 数据包存放位置"_gbk + text::Utf8ToGbk(state.packagePath));
    return true;
  }

  // Reads the journal, cleans the rows and writes the package.
  void WritePackageFromJournal(RunState& state, bool normalEnd, const std::function<void()>& beforeWrite) {
    std::optional<std::vector<std::string>> rows = JournaledRows(state);
    if (rows && cleaner) cleaner(*rows, normalEnd, [this](const std::string& message) { Log(message); });
    if (beforeWrite) beforeWrite();
    if (rows) WriteRows(state, *rows);
  }

  void CompleteRun(RunState& state) {
    state.journal->ReleaseLock();
    chosenPathReset = true;
    shell.PackagePathChanged("");
    RunOutcome outcome;
    outcome.packageWritten = state.packageWritten;
    outcome.packagePath = state.packagePath;
    // Rows leave the list only when the file holding them exists; otherwise they stay for a retry.
    if (state.packageWritten) {
      outcome.writtenRows = state.resumedRows;
      outcome.writtenRows.insert(outcome.writtenRows.end(), state.writtenRows.begin(), state.writtenRows.end());
    }
    // A resumed run's counts are those of the whole package.
    outcome.completion = CompletionData{state.journaledBefore + state.totalItems,
                                        state.journaledBefore + state.successCount,
                                        state.failureCount,
                                        state.outputFolder,
                                        state.incompleteCount,
                                        state.packageWritten ? state.packagePath : std::string()};
    outcome.storageFailure = state.storageFailure;
    shell.RunEnded(outcome);
    SetPhase(RunPhase::Idle);
  }

  void FinishRun(RunState& state, int workerIndex, int lastRowNumber) {
    if (!ClaimEnd(state)) return;
    SetPhase(RunPhase::Finishing);
    CloseRows(state);
    WritePackageFromJournal(state, true, [&] {
      Log("  "_gbk + item::WorkerLabel(workerIndex) + " 第："_gbk + item::ItemOfTotal(lastRowNumber, state.totalItems) +
          " 个宝贝 下载完成！成功： "_gbk + std::to_string(state.journaledBefore + state.successCount) + " 失败："_gbk +
          std::to_string(state.failureCount) + " 正在写文件..."_gbk);
    });
    CompleteRun(state);
  }

  // The disk or a folder refused a write: the run stops at once, keeping its journal for a resume.
  // Nothing is written and no row leaves the list.
  void EndOnStorageFailure(RunState& state, const text::FileError& error) {
    if (!ClaimEnd(state)) return;
    state.gate.Stop();
    CloseRows(state);
    state.storageFailure = error;
    state.journal->ReleaseLock();  // kept for a resume, by this process or another
    Log("  磁盘空间不足或文件夹不可写，生成已停止："_gbk + text::Utf8ToGbk(error.Describe()));
    chosenPathReset = true;
    shell.PackagePathChanged("");
    RunOutcome outcome;
    outcome.packagePath = state.packagePath;
    outcome.storageFailure = error;
    shell.RunEnded(outcome);
    SetPhase(RunPhase::Idle);
  }

  void WorkerLoop(std::shared_ptr<RunState> state, int workerIndex, std::shared_ptr<std::atomic<int>> exited) {
    RunWorker(*state, workerIndex);
    ++*exited;
  }

  void RunWorker(RunState& state, int workerIndex) {
    std::unique_ptr<ItemProcessor> processor;
    try {
      processor = processors(workerIndex);
    } catch (...) {
      processor.reset();
    }
    int lastRowNumber = 0;
    while (state.gate.Pass()) {
      const auto rowIndex = ClaimNextRow(state);
      if (!rowIndex) break;
      lastRowNumber = *rowIndex + 1;
      ItemOutcome item;
      try {
        if (processor) item = processor->ProcessItem(*rowIndex, state);
      } catch (...) {
        item = ItemOutcome{};  // an item that throws counts as failed; the worker goes on
      }
      if (item.storageFailure) return EndOnStorageFailure(state, *item.storageFailure);
      if (state.gate.Stopped()) return;  // the item is abandoned
      const bool incomplete = !item.failedParts.empty();
      if (item.row && incomplete) LogIncomplete(state, workerIndex, lastRowNumber, item.failedParts);
      if (item.row && incomplete && settings.incompleteAsFailed && settings.incompleteAsFailed()) item.row.reset();
      if (item.row) {
        if (const auto error = AppendPackageRow(state, item, *rowIndex, incomplete))
          return EndOnStorageFailure(state, *error);
      }
      Log(" "_gbk + item::WorkerLabel(workerIndex) + " 第："_gbk + item::ItemOfTotal(lastRowNumber, state.totalItems) +
          " 个宝贝 下载完成！"_gbk);
      ReportProgress(state);
    }
    if (state.gate.Stopped()) return;
    if (state.workersFinished.fetch_add(1) + 1 == settings.workerCount) FinishRun(state, workerIndex, lastRowNumber);
  }

  // One line names the item and the parts whose requests still failed after their tries.
  void LogIncomplete(RunState& state, int workerIndex, int rowNumber, const std::vector<std::string>& parts) {
    std::string names;
    for (const auto& part : parts) names += (names.empty() ? "" : "、"_gbk) + part;
    Log(" "_gbk + item::WorkerLabel(workerIndex) + " 第："_gbk + item::ItemOfTotal(rowNumber, state.totalItems) +
        " 个宝贝 数据不完整："_gbk + names + " "_gbk + state.rows[static_cast<size_t>(rowNumber - 1)].name);
  }

  // Joins the threads of earlier runs that have left by now; the others stay retired.
  void JoinLeftThreads() {
    std::vector<RunThreads> done;
    {
      std::lock_guard lock(stateMutex);
      for (auto it = retired.begin(); it != retired.end();) {
        if (*it->workersExited == static_cast<int>(it->workers.size())) {
          done.push_back(std::move(*it));
          it = retired.erase(it);
        } else {
          ++it;
        }
      }
    }
    for (auto& threads : done)
      for (auto& thread : threads.workers) thread.join();
  }

  void JoinFinisher() {
    std::thread done;
    {
      std::lock_guard lock(stateMutex);
      done.swap(finisher);
    }
    if (done.joinable()) done.join();
  }

  // The end of a run stopped with Yes: waits for the workers to leave (each is at most one request
  // away from its next step boundary), then writes what was done.
  // The previous run's threads and its path box state go before a new run starts; that run is Idle,
  // so its finisher is through.
  void ClearPreviousRun() {
    JoinFinisher();
    {
      std::lock_guard lock(stateMutex);
      if (!current.workers.empty()) retired.push_back(std::move(current));
      current = RunThreads{};
    }
    JoinLeftThreads();
    if (chosenPathReset) {
      chosenPath.reset();
      chosenPathReset = false;
    }
  }

  // Starts the run's journal, or continues the interrupted run's. `journalLeft`: the claim found an
  // interrupted run's journal, which a fresh run replaces.
  std::optional<text::FileError> OpenJournal(RunState& state, const JournalContents* resume, bool journalLeft) {
    if (resume) {
      Log("  继续上次中断的生成：已完成 "_gbk + std::to_string(state.journaledBefore) + " 个宝贝，本次处理 "_gbk +
          std::to_string(state.totalItems) + " 个宝贝"_gbk);
      return state.journal->Continue(*resume);
    }
    if (journalLeft) Log("  这个数据包上次的生成中断过，其生成记录已放弃，重新开始生成"_gbk);
    JournalHeader header;
    header.layout = state.layout;
    header.packagePath = state.packagePath;
    if (settings.settingsSnapshot) header.settingsSnapshot = settings.settingsSnapshot();
    if (settings.sellerTermsSnapshot) header.sellerTerms = settings.sellerTermsSnapshot();
    header.runRows = state.rows;
    return state.journal->Start(header);
  }

  // A journal an earlier release named by the package's spelled path is moved to the identity's
  // name, once, under its own lock (an earlier release's run may be writing it). None: adopted, or
  // nothing to adopt.
  std::optional<ClaimResult> AdoptLegacyJournal(PackageClaim& claim, const std::string& holder) {
    namespace fs = std::filesystem;
    const std::string legacy = LegacyJournalPathFor(settings.journalFolder, claim.path);
    std::error_code ignored;
    if (legacy == claim.journalPath || fs::exists(text::PathFromUtf8(claim.journalPath), ignored) ||
        !fs::exists(text::PathFromUtf8(legacy), ignored))
      return std::nullopt;
    text::LockAttempt legacyLock = text::TryLockFile(JournalLockPath(legacy), holder);
    if (!legacyLock.lock.Held()) return Refused(StartOutcome::StorageRefused, legacyLock);
    std::error_code error;
    fs::rename(text::PathFromUtf8(legacy), text::PathFromUtf8(claim.journalPath), error);
    if (error) {
      ClaimResult refused{StartOutcome::StorageRefused, {}, {}, {}};
      refused.storageError = text::FileError{legacy, error.value()};
      return refused;
    }
    return std::nullopt;
  }

  // The run becomes the current one and its workers start.
  void Launch(const std::shared_ptr<RunState>& state) {
    {
      std::lock_guard lock(stateMutex);
      run = state;
      ended = false;
      stopQuestionOpen = false;
    }
    SetPhase(RunPhase::Running);
    shell.RunProgressChanged(RunProgress{state->totalItems, 0, 0});
    std::lock_guard lock(stateMutex);
    current = RunThreads{state, {}};
    for (int worker = 1; worker <= settings.workerCount; ++worker)
      current.workers.emplace_back(
          [this, state, worker, exited = current.workersExited] { WorkerLoop(state, worker, exited); });
  }

  void FinishStoppedRun(std::shared_ptr<RunState> state, std::vector<std::thread> workers) {
    for (auto& thread : workers) thread.join();
    CloseRows(*state);
    WritePackageFromJournal(*state, false, {});
    CompleteRun(*state);
  }
};

RunController::RunController(RunShell& shell, const text::LocalClock& clock, ItemProcessorFactory processors,
                             RowsCleaner cleaner, RunSettings settings,
                             std::function<package::PackageLayout()> packageLayout, text::FileStore& files)
    : impl_(std::make_unique<Impl>(shell, clock, std::move(processors), std::move(cleaner), std::move(settings),
                                   std::move(packageLayout), files)) {}

RunController::~RunController() {
  Impl& d = *impl_;
  std::vector<RunThreads> all;
  {
    std::lock_guard lock(d.stateMutex);
    if (d.run) d.run->gate.Stop();
    // A question still open when the front end goes is never answered: nobody ends the run now.
    d.stopQuestionOpen = false;
    d.ended = true;
    all.swap(d.retired);
    all.push_back(std::move(d.current));
  }
  d.questionClosed.notify_all();
  d.JoinFinisher();
  for (auto& threads : all)
    for (auto& thread : threads.workers)
      if (thread.joinable()) thread.join();
}

std::optional<PathRefused> RunController::ChoosePath(const std::string& chosenPath) {
  impl_->chosenPathReset = false;
  std::optional<package::PackagePath> path = package::PackageIdentity(chosenPath);
  if (!path) {
    impl_->chosenPath.reset();
    impl_->shell.PackagePathChanged("");
    return PathRefused{PathRefusal::NoFileName};
  }
  impl_->chosenPath = std::move(path);
  impl_->shell.PackagePathChanged(impl_->chosenPath->boxText);
  return std::nullopt;
}

std::string RunController::PathBoxText() const {
  return impl_->chosenPath && !impl_->chosenPathReset ? impl_->chosenPath->boxText : std::string();
}

namespace {

// A list row as the journal knows it: all four texts, since keys do not outlive the process.
std::string RowIdentity(const collect::ItemRow& row) {
  return row.name + '\x1F' + row.id + '\x1F' + row.price + '\x1F' + row.address;
}

// The run works on its own copy of the rows that have an item id; the others leave the list. A
// resumed run leaves out the rows its journal holds, each as often as it holds it.
void TakeRunRows(const collect::ItemList& list, const JournalContents* resume, RunState& state, StartResult& result) {
  std::unordered_map<std::string, int> journaled;
  if (resume)
    for (const JournalItem& item : resume->items) ++journaled[RowIdentity(item.listRow)];
  for (int index = 0; index < list.RowCount(); ++index) {
    const collect::ItemRow& row = list.Rows()[static_cast<size_t>(index)];
    if (row.id.empty()) {
      result.rowsWithoutId.push_back(list.KeyAt(index));
      continue;
    }
    if (auto done = journaled.find(RowIdentity(row)); done != journaled.end() && done->second > 0) {
      --done->second;
      state.resumedRows.push_back(list.KeyAt(index));
      continue;
    }
    state.rows.push_back(row);
    state.rowKeys.push_back(list.KeyAt(index));
  }
  state.totalItems = static_cast<int>(state.rows.size());
  state.journaledBefore = resume ? static_cast<int>(resume->items.size()) : 0;
}

}  // namespace

namespace {

std::optional<StartResult> RowsRefused(const collect::ItemList& list) {
  if (list.RowCount() == 0) return StartResult{StartOutcome::EmptyList, {}, {}, {}};
  if (list.RowCount() > kMaxRunRows) return StartResult{StartOutcome::TooManyRows, {}, {}, {}};
  return std::nullopt;
}

}  // namespace

ClaimResult RunController::ClaimPackage(const std::optional<package::PackagePath>& path) {
  Impl& d = *impl_;
  if (Running()) return ClaimResult{StartOutcome::AlreadyRunning, {}, {}, {}};
  d.ClearPreviousRun();

  PackageClaim claim;
  if (path) {
    claim.path = *path;
  } else if (d.chosenPath) {
    claim.path = *d.chosenPath;
  } else {
    claim.path = package::DefaultPackagePath(d.settings.desktopFolder, text::UnixTimeStamp(d.clock, true));
    claim.defaultPath = true;
  }
  // The locks need their folders; nothing else is made before the run starts.
  for (const std::string& folder : {claim.path.outputFolder, d.settings.journalFolder}) {
    if (auto error = d.files.ProveWritableFolder(folder)) {
      ClaimResult refused{StartOutcome::StorageRefused, {}, {}, {}};
      refused.storageError = error;
      return refused;
    }
  }
  // The lock beside the package makes this run its only writer whatever the data folder of another
  // run; the journal's lock keeps the window's offer at start from dropping a journal in use.
  const std::string holder = d.settings.programName + ", pid " + std::to_string(text::CurrentProcessId());
  text::LockAttempt packageLock = text::TryLockFile(package::PackageLockPath(claim.path), holder);
  if (!packageLock.lock.Held()) return Refused(StartOutcome::StorageRefused, packageLock);
  claim.journalPath = JournalPathFor(d.settings.journalFolder, claim.path);
  text::LockAttempt journalLock = text::TryLockFile(JournalLockPath(claim.journalPath), holder);
  if (!journalLock.lock.Held()) return Refused(StartOutcome::StorageRefused, journalLock);
  claim.packageLock = std::move(packageLock.lock);
  claim.journalLock = std::move(journalLock.lock);
  if (auto refused = d.AdoptLegacyJournal(claim, holder)) return std::move(*refused);

  // Read only now, under both locks: what is decided from it cannot be overtaken by another run.
  std::error_code ignored;
  if (std::filesystem::exists(text::PathFromUtf8(claim.journalPath), ignored)) {
    std::optional<JournalContents> contents = ReadJournalFile(claim.journalPath);
    if (!contents) {
      claim.journalUnreadable = true;
    } else if (contents->finished) {
      d.files.RemoveFile(claim.journalPath);  // the package was written; only the removal had failed
    } else {
      claim.journal = std::move(contents);
    }
  }
  ClaimResult result;
  result.claim = std::move(claim);
  return result;
}

StartResult RunController::StartClaimed(const collect::ItemList& list, PackageClaim claim, StartMode mode) {
  Impl& d = *impl_;
  if (Running()) return {StartOutcome::AlreadyRunning, {}, {}, {}};
  if (auto refused = RowsRefused(list)) return *refused;
  d.ClearPreviousRun();
  const JournalContents* resume = mode == StartMode::Resume && claim.journal ? &*claim.journal : nullptr;

  auto state = std::make_shared<RunState>();
  state->packagePath = claim.path.boxText;
  state->outputFolder = claim.path.outputFolder;
  state->packageBaseName = claim.path.packageBaseName;
  state->layout = resume ? resume->header.layout : d.packageLayout();
  if (resume && resume->header.sellerTerms)
    state->bannedTerms = package::BannedTermsFromText(*resume->header.sellerTerms);

  StartResult result{StartOutcome::Started, {}, {}, {}};
  if (auto error = d.files.ProveWritableFolder(state->ImageFolder())) {
    result.outcome = StartOutcome::StorageRefused;
    result.storageError = error;
    return result;
  }
  TakeRunRows(list, resume, *state, result);
  d.Log("  去除空ID宝贝【实际宝贝数量为"_gbk + std::to_string(state->totalItems) + "  个宝贝】"_gbk);

  const bool journalLeft = claim.journal || claim.journalUnreadable;
  state->journal.emplace(d.files, claim.journalPath, std::move(claim.journalLock), std::move(claim.packageLock));
  if (const std::optional<text::FileError> journalError = d.OpenJournal(*state, resume, journalLeft)) {
    result.outcome = StartOutcome::StorageRefused;
    result.storageError = journalError;
    return result;
  }
  // The path box shows the package only once its run stands: a refused start leaves it as it was.
  if (claim.defaultPath) {
    d.shell.PackagePathChanged(claim.path.boxText);
  } else if (!d.chosenPath || d.chosenPath->identity != claim.path.identity) {
    d.chosenPath = claim.path;
    d.shell.PackagePathChanged(claim.path.boxText);
  }

  d.Launch(state);
  return result;
}

StartResult RunController::StartRun(const collect::ItemList& list) {
  if (Running()) return {StartOutcome::AlreadyRunning, {}, {}, {}};
  if (auto refused = RowsRefused(list)) return *refused;
  ClaimResult claimed = ClaimPackage();
  if (!claimed.claim) return {claimed.outcome, {}, claimed.storageError, claimed.heldBy};
  if (claimed.claim->journal || claimed.claim->journalUnreadable)
    return {StartOutcome::InterruptedRunFound, {}, {}, {}};
  return StartClaimed(list, std::move(*claimed.claim), StartMode::Fresh);
}

void RunController::TogglePause() {
  Impl& d = *impl_;
  RunPhase next;
  {
    std::lock_guard lock(d.stateMutex);
    if (!d.run || d.ended || (d.phase != RunPhase::Running && d.phase != RunPhase::Paused)) return;
    next = d.phase == RunPhase::Running ? RunPhase::Paused : RunPhase::Running;
    d.run->gate.SetPaused(next == RunPhase::Paused);
  }
  d.SetPhase(next);
}

bool RunController::RequestStop() {
  Impl& d = *impl_;
  std::lock_guard lock(d.stateMutex);
  if (!d.run || d.ended || d.stopQuestionOpen) return false;
  if (d.phase != RunPhase::Running && d.phase != RunPhase::Paused) return false;
  d.stopQuestionOpen = true;
  d.run->gate.SetHeld(true);
  return true;
}

void RunController::ResolveStop(StopChoice choice) {
  Impl& d = *impl_;
  std::shared_ptr<RunState> state;
  RunThreads threads;
  {
    std::lock_guard lock(d.stateMutex);
    if (!d.stopQuestionOpen) return;
    d.stopQuestionOpen = false;
    if (choice == StopChoice::Continue) {
      d.run->gate.SetHeld(false);
    } else {
      // No worker can have claimed the end while the question was open.
      d.ended = true;
      state = d.run;
      threads = std::move(d.current);
      d.current = RunThreads{};
    }
  }
  d.questionClosed.notify_all();
  if (choice == StopChoice::Continue) return;

  state->gate.Stop();
  if (choice == StopChoice::Discard) {
    Impl::CloseRows(*state);   // late successes may no longer mark rows
    state->journal->Remove();  // the user let this run's work go
    state->journal->ReleaseLock();
    {
      std::lock_guard lock(d.stateMutex);
      d.retired.push_back(std::move(threads));
    }
    d.shell.RunEnded(RunOutcome{false, state->packagePath, {}, std::nullopt, std::nullopt});
    d.SetPhase(RunPhase::Idle);
    return;
  }
  d.SetPhase(RunPhase::Finishing);
  std::lock_guard lock(d.stateMutex);
  d.finisher = std::thread(
      [&d, state, workers = std::move(threads.workers)]() mutable { d.FinishStoppedRun(state, std::move(workers)); });
}

RunPhase RunController::Phase() const {
  std::lock_guard lock(impl_->stateMutex);
  return impl_->phase;
}

void RunController::WaitUntilIdle() {
  {
    std::unique_lock lock(impl_->stateMutex);
    impl_->idle.wait(lock, [&] { return impl_->phase == RunPhase::Idle; });
  }
  impl_->JoinFinisher();
  impl_->JoinLeftThreads();
}

std::shared_ptr<RunState> RunController::CurrentRun() const {
  std::lock_guard lock(impl_->stateMutex);
  return impl_->run;
}

}  // namespace vendral::run
