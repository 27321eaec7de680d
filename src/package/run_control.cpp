#include "package/run_control.h"

#include <condition_variable>
#include <filesystem>

#include "package/csv_layout.h"
#include "text/gbk_codec.h"
#include "text/gbk_literal.h"

namespace vendral::package {
namespace {

using namespace text::literals;

const std::string& HintText() { return "点‘更改’可设置数据包保存位置，如不设置，默认保存在桌面！"_gbk; }

app::RunButtonState IdleButtons() {
  app::RunButtonState state;
  state.pauseCaption = "暂停"_gbk;
  return state;
}

app::RunButtonState RunningButtons(bool paused) {
  app::RunButtonState state;
  state.startEnabled = false;
  state.pauseEnabled = true;
  state.stopEnabled = true;
  state.listCommandsEnabled = false;
  state.pauseCaption = paused ? "继续"_gbk : "暂停"_gbk;
  return state;
}

}  // namespace

struct RunController::Impl {
  Impl(app::Shell& shellIn, const text::LocalClock& clockIn, ItemProcessorFactory processorsIn, RowsCleaner cleanerIn,
       RunSettings settingsIn, std::function<int()> packageVersionIn)
      : shell(shellIn),
        clock(clockIn),
        processors(std::move(processorsIn)),
        cleaner(std::move(cleanerIn)),
        settings(std::move(settingsIn)),
        packageVersion(std::move(packageVersionIn)) {}

  app::Shell& shell;
  const text::LocalClock& clock;
  ItemProcessorFactory processors;
  RowsCleaner cleaner;
  RunSettings settings;
  std::function<int()> packageVersion;

  std::optional<app::PackagePath> chosenPath;  // UI thread only; empty while the box shows the hint

  mutable std::mutex stateMutex;  // guards run, threads, running, paused, ended
  std::condition_variable idle;
  std::shared_ptr<RunState> run;
  std::vector<std::thread> threads;
  bool running = false;
  bool paused = false;
  bool ended = false;  // the run's end (finish or stop) has been claimed
  std::atomic<bool> chosenPathReset{false};  // set when a run ends; the box shows the hint again

  void Log(const std::string& message) { shell.AppendLog(text::LogTime(clock.Now()) + message + "\r\n"); }

  // Claims the end of the run once: the last worker's finish and a stop cannot both end it.
  bool ClaimEnd() {
    std::lock_guard lock(stateMutex);
    if (ended) return false;
    ended = true;
    return true;
  }

  void MarkIdle() {
    {
      std::lock_guard lock(stateMutex);
      running = false;
      paused = false;
    }
    shell.SetRunButtons(IdleButtons());
    idle.notify_all();
  }

  void JoinThreads() {
    std::vector<std::thread> finished;
    {
      std::lock_guard lock(stateMutex);
      finished.swap(threads);
    }
    for (auto& thread : finished)
      if (thread.joinable()) thread.join();
  }

  static std::optional<int> ClaimNextRow(RunState& state) {
    int claimed = state.rowsClaimed.load();
    while (claimed < state.totalItems) {
      if (state.rowsClaimed.compare_exchange_weak(claimed, claimed + 1)) return claimed;
    }
    return std::nullopt;
  }

  void AppendPackageRow(RunState& state, const std::string& rowText, int rowIndex) {
    {
      std::lock_guard lock(state.rowsMutex);
      if (state.rowsClosed) return;  // a stop already took the rows for writing
      state.packageRows.push_back(rowText);
      ++state.successCount;
    }
    shell.SelectListRow(rowIndex);
  }

  // Writes the CSV and logs the outcome; returns whether the file was written.
  bool WriteRows(RunState& state, const std::vector<std::string>& rows) {
    std::string joined;
    for (const auto& row : rows) joined += row;
    const std::string error = WritePackageFile(state.packagePath, joined, packageVersion());
    if (!error.empty()) {
      Log(" 文件写入失败！"_gbk + text::Utf8ToGbk(error));
      return false;
    }
    state.packageWritten = true;
    Log(" 文件写成功！"_gbk);
    Log(" 数据包存放位置"_gbk + text::Utf8ToGbk(state.packagePath));
    return true;
  }

  void CompleteRun(RunState& state) {
    chosenPathReset = true;
    shell.SetPackagePathText(HintText());
    shell.DeleteSelectedListRows();
    shell.OpenCompletionWindow(
        app::CompletionData{state.totalItems, state.successCount, state.failureCount, state.outputFolder});
    MarkIdle();
  }

  // Closes the rows to further appends (a stopped worker may still finish its item) and returns
  // them; the counts are final from here on.
  static std::vector<std::string> CloseRows(RunState& state) {
    std::lock_guard lock(state.rowsMutex);
    state.rowsClosed = true;
    state.failureCount = state.totalItems - state.successCount;
    return state.packageRows;
  }

  void FinishRun(RunState& state, int workerIndex, int lastRowNumber) {
    if (!ClaimEnd()) return;
    std::vector<std::string> rows = CloseRows(state);
    if (cleaner) cleaner(rows, true, [this](const std::string& message) { Log(message); });
    Log("  线程："_gbk + std::to_string(workerIndex) + " 第："_gbk + std::to_string(lastRowNumber) + "/" +
        std::to_string(state.totalItems) + " 个宝贝 下载完成！成功： "_gbk + std::to_string(state.successCount) +
        " 失败："_gbk + std::to_string(state.failureCount) + " 正在写文件..."_gbk);
    WriteRows(state, rows);
    CompleteRun(state);
  }

  void WorkerLoop(std::shared_ptr<RunState> state, int workerIndex) {
    std::unique_ptr<ItemProcessor> processor;
    try {
      processor = processors(workerIndex);
    } catch (...) {
      processor.reset();
    }
    int lastRowNumber = 0;
    while (state->gate.Pass()) {
      const auto rowIndex = ClaimNextRow(*state);
      if (!rowIndex) break;
      lastRowNumber = *rowIndex + 1;
      std::optional<std::string> rowText;
      try {
        if (processor) rowText = processor->ProcessItem(*rowIndex, *state);
      } catch (...) {
        rowText.reset();  // an item that throws counts as failed; the worker goes on
      }
      if (state->gate.Stopped()) return;  // the item is abandoned
      if (rowText) AppendPackageRow(*state, *rowText, *rowIndex);
      Log(" 线程："_gbk + std::to_string(workerIndex) + " 第："_gbk + std::to_string(lastRowNumber) + "/" +
          std::to_string(state->totalItems) + " 个宝贝 下载完成！"_gbk);
    }
    if (state->gate.Stopped()) return;
    if (state->workersFinished.fetch_add(1) + 1 == settings.workerCount) FinishRun(*state, workerIndex, lastRowNumber);
  }

};

RunController::RunController(app::Shell& shell, const text::LocalClock& clock, ItemProcessorFactory processors,
                             RowsCleaner cleaner, RunSettings settings, std::function<int()> packageVersion)
    : impl_(std::make_unique<Impl>(shell, clock, std::move(processors), std::move(cleaner), std::move(settings),
                                   std::move(packageVersion))) {}

RunController::~RunController() {
  {
    std::lock_guard lock(impl_->stateMutex);
    if (impl_->run) impl_->run->gate.Stop();
  }
  impl_->JoinThreads();
}

void RunController::ChoosePath(const std::string& chosenPath) {
  impl_->chosenPathReset = false;
  app::PackagePath path = app::ChoosePackagePath(chosenPath);
  if (!path.message.empty()) {
    impl_->shell.ShowMessage(path.message, "提示"_gbk);
    impl_->chosenPath.reset();
    impl_->shell.SetPackagePathText("");
    return;
  }
  impl_->chosenPath = path;
  impl_->shell.SetPackagePathText(text::Utf8ToGbk(path.boxText));
}

std::string RunController::PathBoxText() const {
  return impl_->chosenPath && !impl_->chosenPathReset ? impl_->chosenPath->boxText : std::string();
}

StartOutcome RunController::StartRun(collect::ItemList& list) {
  Impl& d = *impl_;
  if (list.RowCount() == 0) return StartOutcome::EmptyList;
  if (list.RowCount() > 1000) {
    d.shell.ShowMessage("每次采集数量不超过1000个，如超过，请按帮助拆分为几次分别采集！"_gbk, "提示"_gbk);
    return StartOutcome::TooManyRows;
  }
  d.JoinThreads();  // workers of a stopped run end on their own; wait for them before reusing slots
  if (d.chosenPathReset) {
    d.chosenPath.reset();
    d.chosenPathReset = false;
  }

  auto state = std::make_shared<RunState>();
  namespace fs = std::filesystem;
  std::error_code error;
  if (!d.chosenPath) {
    const app::PackagePath path = app::DefaultPackagePath(d.settings.desktopFolder, text::UnixTimeStamp(d.clock, true));
    fs::create_directories(path.outputFolder, error);
    if (error) d.Log("  无法创建文件夹："_gbk + text::Utf8ToGbk(path.outputFolder));
    d.shell.SetPackagePathText(text::Utf8ToGbk(path.boxText));
    state->packagePath = path.boxText;
    state->outputFolder = path.outputFolder;
    state->packageBaseName = path.packageBaseName;
  } else {
    state->packagePath = d.chosenPath->boxText;
    state->outputFolder = d.chosenPath->outputFolder;
    state->packageBaseName = d.chosenPath->packageBaseName;
  }

  list.RemoveRowsWithoutId();
  d.shell.DeleteSelectedListRows();  // nothing selected: refreshes the view and the count label
  d.Log("  去除空ID宝贝【实际宝贝数量为"_gbk + std::to_string(list.RowCount()) + "  个宝贝】"_gbk);
  state->rows = list.Rows();
  state->totalItems = list.RowCount();

  fs::create_directories(state->ImageFolder(), error);
  if (error) d.Log("  无法创建文件夹："_gbk + text::Utf8ToGbk(state->ImageFolder()));

  {
    std::lock_guard lock(d.stateMutex);
    d.run = state;
    d.running = true;
    d.paused = false;
    d.ended = false;
  }
  d.shell.SetRunButtons(RunningButtons(false));
  for (int worker = 1; worker <= d.settings.workerCount; ++worker) {
    std::lock_guard lock(d.stateMutex);
    d.threads.emplace_back([&d, state, worker] { d.WorkerLoop(state, worker); });
  }
  return StartOutcome::Started;
}

void RunController::TogglePause() {
  Impl& d = *impl_;
  bool nowPaused = false;
  {
    std::lock_guard lock(d.stateMutex);
    if (!d.running || !d.run) return;
    d.paused = !d.paused;
    nowPaused = d.paused;
    d.run->gate.SetPaused(nowPaused);
  }
  d.shell.SetRunButtons(RunningButtons(nowPaused));
}

void RunController::StopRun() {
  Impl& d = *impl_;
  std::shared_ptr<RunState> state;
  {
    std::lock_guard lock(d.stateMutex);
    if (!d.running) return;
    state = d.run;
  }
  const app::Answer answer = d.shell.AskYesNoCancel(
      "点< 是 >---中止并将已完成的宝贝生成数据包！\r\n\r\n点< 否 >---直接中止！\r\n\r\n点<取消>---不中止返回继续处理！"_gbk,
      "是否将已完成的宝贝生成数据包！"_gbk);
  if (answer == app::Answer::Cancel) return;
  if (!d.ClaimEnd()) return;  // the last worker finished the run while the question was open
  state->gate.Stop();
  if (answer == app::Answer::No) {
    d.MarkIdle();
    return;
  }
  std::vector<std::string> rows = Impl::CloseRows(*state);
  if (d.cleaner) d.cleaner(rows, false, [&d](const std::string& message) { d.Log(message); });
  d.WriteRows(*state, rows);
  d.CompleteRun(*state);
}

bool RunController::Running() const {
  std::lock_guard lock(impl_->stateMutex);
  return impl_->running;
}

void RunController::WaitUntilIdle() {
  {
    std::unique_lock lock(impl_->stateMutex);
    impl_->idle.wait(lock, [&] { return !impl_->running; });
  }
  impl_->JoinThreads();
}

std::shared_ptr<RunState> RunController::CurrentRun() const {
  std::lock_guard lock(impl_->stateMutex);
  return impl_->run;
}

}  // namespace vendral::package
