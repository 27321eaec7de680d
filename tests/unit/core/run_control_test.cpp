#include "run/run_control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "package/csv_layout.h"
#include "recording_shell.h"
#include "support/faulty_file_store.h"
#include "support/scratch_folder.h"
#include "support/wait_until.h"
#include "text/gbk_literal.h"
#include "text/utf8_path.h"

namespace vendral::run {
namespace {

using namespace text::literals;
namespace fs = std::filesystem;

// The default package folder's name; the source's UTF-8 literal becomes a path through PathFromUtf8,
// as std::filesystem would read the bytes in the ANSI code page on Windows.
const fs::path kPackageFolder = text::PathFromUtf8("Vendral生成数据包");

class FixedClock : public text::LocalClock {
 public:
  text::LocalDateTime Now() const override { return now; }
  text::LocalDateTime now{2014, 12, 16, 9, 30, 5, 0};
};

// Lets the items that wait for it go on once opened.
class Latch {
 public:
  void Open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    opened_.notify_all();
  }
  void Close() {
    std::lock_guard lock(mutex_);
    open_ = false;
  }
  void Wait() {
    std::unique_lock lock(mutex_);
    opened_.wait(lock, [&] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
};

// Succeeds for ids that do not start with "f"; ids starting with "w" wait until the run is stopped
// (they never finish on their own); ids starting with "b" wait in their last step until the latch
// opens and then succeed (a request that ends while the workers are held); ids starting with "i"
// succeed incomplete.
class FakeProcessor : public ItemProcessor {
 public:
  FakeProcessor(std::map<std::string, int>& processed, std::mutex& mutex, Latch& latch)
      : processed_(processed), mutex_(mutex), latch_(latch) {}
  ItemOutcome ProcessItem(int rowIndex, RunState& run) override {
    const std::string& id = run.rows[static_cast<size_t>(rowIndex)].id;
    {
      std::lock_guard lock(mutex_);
      ++processed_[id];
    }
    if (id[0] == 'w') {
      while (run.gate.Rest(std::chrono::hours(1))) {
      }
      return {};
    }
    if (id[0] != 'b' && !run.gate.Pass()) return {};
    if (id[0] == 'b') latch_.Wait();
    if (id[0] == 'f') return {};
    if (id[0] == 's') {
      ItemOutcome refused;
      refused.storageFailure = text::FileError{"/pictures/" + id + ".tbi", ENOSPC};
      return refused;
    }
    ItemOutcome outcome;
    outcome.row = "|*|" + id + "|*|,1\r\n";
    if (id[0] == 'i') outcome.failedParts = {"描述"_gbk, "主图"_gbk};
    return outcome;
  }

 private:
  std::map<std::string, int>& processed_;
  std::mutex& mutex_;
  Latch& latch_;
};

class RunControlTest : public ::testing::Test {
 protected:
  std::unique_ptr<RunController> MakeController() {
    RunSettings settings;
    settings.desktopFolder = folder_.string();
    settings.journalFolder = (folder_ / "runs").string();
    settings.incompleteAsFailed = [this] { return strict_.load(); };
    settings.settingsSnapshot = [] { return std::string("[SAVE]\r\ntype=5\r\n"); };
    return std::make_unique<RunController>(
        shell_, clock_, [this](int) { return std::make_unique<FakeProcessor>(processed_, processedMutex_, latch_); },
        [this](std::vector<std::string>& rows, bool normalEnd, const LogMessage& log) {
          cleanerCalls_.push_back(normalEnd);
          log("  cleaned " + std::to_string(rows.size()));
        },
        settings, [] { return package::PackageLayout::Version5; }, files_);
  }

  // Presses "生成数据包" as a front end does: the rows without an id leave the list.
  StartOutcome Start(RunController& controller) {
    const StartResult result = controller.StartRun(list_);
    shell_.DeleteRows(result.rowsWithoutId);
    return result.outcome;
  }

  // Continues the interrupted run of `package`, its journal read under the claim.
  StartResult Resume(RunController& controller, const fs::path& package) {
    ClaimResult claimed = controller.ClaimPackage(package::PackageIdentity(text::Utf8FromPath(package)));
    EXPECT_TRUE(claimed.claim && claimed.claim->journal);
    if (!claimed.claim) return {claimed.outcome, {}, claimed.storageError, claimed.heldBy};
    return controller.StartClaimed(list_, std::move(*claimed.claim), StartMode::Resume);
  }

  std::string JournalOf(const fs::path& package) const {
    return JournalPathFor((folder_ / "runs").string(), *package::PackageIdentity(text::Utf8FromPath(package)));
  }

  // Presses "停止" and answers the question.
  static void Stop(RunController& controller, StopChoice choice) {
    ASSERT_TRUE(controller.RequestStop());
    controller.ResolveStop(choice);
  }

  int ItemsDone(RunController& controller) {
    const auto run = controller.CurrentRun();
    std::lock_guard lock(run->rowsMutex);
    return run->itemsDone;
  }

  // The items processed so far. A worker of a run that a storage failure ended may still be
  // finishing the item it had, so the counts are read under their lock.
  std::map<std::string, int> Processed() {
    std::lock_guard lock(processedMutex_);
    return processed_;
  }

  void Fill(std::initializer_list<std::string> ids) {
    for (const auto& id : ids) list_.Append({"name" + id, "1", "http://x/" + id, id});
  }

  static std::string ReadFile(const std::string& path) {
    std::ifstream in(text::PathFromUtf8(path), std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
  }

  testing::ScratchFolder scratch_;
  const fs::path& folder_ = scratch_.Path();
  collect::ItemList list_;
  testing::RecordingShell shell_{list_};
  FixedClock clock_;
  std::map<std::string, int> processed_;
  std::mutex processedMutex_;
  std::vector<bool> cleanerCalls_;
  std::atomic<bool> strict_{false};
  Latch latch_;
  testing::FaultyFileStore files_;
};

TEST_F(RunControlTest, ThreeRowsFiveWorkersFinishOnce) {
  Fill({"1", "f2", "3"});
  auto controller = MakeController();
  ASSERT_EQ(Start(*controller), StartOutcome::Started);
  controller->WaitUntilIdle();

  EXPECT_EQ(processed_, (std::map<std::string, int>{{"1", 1}, {"f2", 1}, {"3", 1}}));
  auto run = controller->CurrentRun();
  EXPECT_EQ(run->successCount, 2);
  EXPECT_EQ(run->failureCount, 1);
  ASSERT_EQ(shell_.completions.size(), 1u);
  EXPECT_EQ(shell_.completions[0].failureCount, 1);
  EXPECT_EQ(cleanerCalls_, std::vector<bool>{true});
  const std::string file = ReadFile(run->packagePath);
  EXPECT_EQ(file.substr(0, package::PackageHeader(package::PackageLayout::Version5).size()),
            package::PackageHeader(package::PackageLayout::Version5));
  EXPECT_NE(file.find("\"1\",1\r\n"), std::string::npos);
  EXPECT_NE(file.find("\"3\",1\r\n"), std::string::npos);
  // Compared as paths: Windows joins with either slash.
  EXPECT_EQ(text::PathFromUtf8(run->packagePath), folder_ / kPackageFolder / "csv1418693405.csv");
  EXPECT_TRUE(fs::is_directory(folder_ / kPackageFolder / "csv1418693405"));
  // The failed row stays in the list; the box shows the hint again.
  ASSERT_EQ(list_.RowCount(), 1);
  EXPECT_EQ(list_.Rows()[0].id, "f2");
  EXPECT_EQ(shell_.pathBox, "");  // the box shows its hint again
  EXPECT_EQ(shell_.CountLogsContaining(" 文件写成功！"), 1u);
  EXPECT_EQ(shell_.CountLogsContaining(" 个宝贝 下载完成！成功： 2 失败：1 正在写文件..."), 1u);
  EXPECT_EQ(shell_.CountLogsContaining("/3 个宝贝 下载完成！"), 4u);  // three items and the finish line
  EXPECT_EQ(shell_.phases,
            (std::vector<run::RunPhase>{run::RunPhase::Running, run::RunPhase::Finishing, run::RunPhase::Idle}));
  EXPECT_EQ(shell_.progress.itemsDone, 3);
  EXPECT_EQ(shell_.progress.successCount, 2);
}

TEST_F(RunControlTest, RowLimitAndEmptyIds) {
  auto controller = MakeController();
  EXPECT_EQ(Start(*controller), StartOutcome::EmptyList);
  for (int i = 0; i < 1001; ++i) list_.Append({"n", "", "", i % 2 ? "f" + std::to_string(i) : ""});
  EXPECT_EQ(Start(*controller), StartOutcome::TooManyRows);
  EXPECT_EQ(list_.RowCount(), 1001);
  EXPECT_TRUE(shell_.Logs().empty());

  list_.ReplaceRows({list_.Rows().begin(), list_.Rows().begin() + 1000});
  const collect::RowKey firstWithoutId = list_.KeyAt(0);
  const StartResult started = controller->StartRun(list_);
  ASSERT_EQ(started.outcome, StartOutcome::Started);
  // The run names the id-less rows and leaves its owner to delete them.
  EXPECT_EQ(list_.RowCount(), 1000);
  ASSERT_EQ(started.rowsWithoutId.size(), 500u);
  EXPECT_EQ(started.rowsWithoutId.front(), firstWithoutId);
  shell_.DeleteRows(started.rowsWithoutId);
  controller->WaitUntilIdle();
  EXPECT_EQ(shell_.CountLogsContaining("  去除空ID宝贝【实际宝贝数量为500  个宝贝】"), 1u);
  EXPECT_EQ(controller->CurrentRun()->failureCount, 500);
  EXPECT_EQ(list_.RowCount(), 500);
  // All items failed: the file holds the header lines only.
  EXPECT_EQ(ReadFile(controller->CurrentRun()->packagePath), package::PackageHeader(package::PackageLayout::Version5));
}

TEST_F(RunControlTest, StopYesWritesFinishedRowsWithoutTablePass) {
  Fill({"1", "2", "w3", "w4", "w5", "w6", "w7", "w8", "w9", "w10"});
  auto controller = MakeController();
  ASSERT_EQ(Start(*controller), StartOutcome::Started);
  // Wait until both quick items are appended and five workers sit in waiting items.
  auto ready = [&] {
    auto run = controller->CurrentRun();
    std::scoped_lock lock(run->rowsMutex, processedMutex_);
    return run->successCount == 2 && processed_.size() == 7;
  };
  ASSERT_TRUE(testing::WaitUntil(ready));
  Stop(*controller, StopChoice::WriteFinished);
  controller->WaitUntilIdle();
  auto run = controller->CurrentRun();
  EXPECT_EQ(run->failureCount, 8);
  EXPECT_EQ(cleanerCalls_, std::vector<bool>{false});
  const std::string file = ReadFile(run->packagePath);
  EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 5);  // three header lines and two rows
  EXPECT_EQ(list_.RowCount(), 8);
  EXPECT_EQ(shell_.completions.size(), 1u);
  EXPECT_EQ(shell_.CountLogsContaining("正在写文件..."), 0u);
}

TEST_F(RunControlTest, StopNoAndCancelWhilePaused) {
  Fill({"w1", "w2"});
  auto controller = MakeController();
  ASSERT_EQ(Start(*controller), StartOutcome::Started);
  controller->TogglePause();
  EXPECT_EQ(shell_.Phase(), run::RunPhase::Paused);
  Stop(*controller, StopChoice::Continue);
  EXPECT_TRUE(controller->Running());
  EXPECT_EQ(shell_.Phase(), run::RunPhase::Paused);
  controller->ResolveStop(StopChoice::Discard);  // no question is open: nothing happens
  EXPECT_TRUE(controller->Running());

  Stop(*controller, StopChoice::Discard);
  controller->WaitUntilIdle();
  auto run = controller->CurrentRun();
  EXPECT_FALSE(fs::exists(text::PathFromUtf8(run->packagePath)));
  EXPECT_TRUE(fs::is_directory(text::PathFromUtf8(run->ImageFolder())));
  EXPECT_EQ(list_.RowCount(), 2);
  EXPECT_TRUE(shell_.completions.empty());
  EXPECT_EQ(shell_.Phase(), run::RunPhase::Idle);
}

// While the stop question is open the workers hold at their next step boundary: items in progress
// end, no new row is claimed, and the run does not end; 取消 lets them go on.
TEST_F(RunControlTest, OpenStopQuestionHoldsTheWorkers) {
  for (const StopChoice answer : {StopChoice::Continue, StopChoice::WriteFinished}) {
    list_.Clear();
    shell_.outcomes.clear();
    shell_.logs.clear();
    latch_.Close();
    Fill({"b1", "b2", "b3", "b4", "b5", "6", "7"});
    auto controller = MakeController();
    ASSERT_EQ(Start(*controller), StartOutcome::Started);
    ASSERT_TRUE(testing::WaitUntil([&] { return controller->CurrentRun()->rowsClaimed.load() == 5; }));
    ASSERT_TRUE(controller->RequestStop());
    EXPECT_FALSE(controller->RequestStop());  // one question at a time
    latch_.Open();
    ASSERT_TRUE(testing::WaitUntil([&] { return ItemsDone(*controller) == 5; }));
    // Give a faulty controller time to let a worker claim a row while the question is open.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(controller->CurrentRun()->rowsClaimed.load(), 5);
    EXPECT_EQ(shell_.OutcomeCount(), 0u);
    EXPECT_EQ(controller->Phase(), run::RunPhase::Running);

    controller->ResolveStop(answer);
    controller->WaitUntilIdle();
    ASSERT_EQ(shell_.outcomes.size(), 1u);
    ASSERT_TRUE(shell_.outcomes[0].completion);
    EXPECT_EQ(shell_.outcomes[0].completion->successCount, answer == StopChoice::Continue ? 7 : 5);
    // A normal end logs its finish line; a stop with 是 does not.
    EXPECT_EQ(shell_.CountLogsContaining("正在写文件..."), answer == StopChoice::Continue ? 1u : 0u);
  }
}

TEST_F(RunControlTest, SecondRunMakesNewDefaultPathAndChosenPathIsUsed) {
  Fill({"1"});
  auto controller = MakeController();
  Start(*controller);
  controller->WaitUntilIdle();
  const std::string first = controller->CurrentRun()->packagePath;
  clock_.now.second = 9;
  Fill({"2"});
  Start(*controller);
  controller->WaitUntilIdle();
  EXPECT_NE(controller->CurrentRun()->packagePath, first);
  EXPECT_TRUE(fs::exists(text::PathFromUtf8(first)));

  controller->ChoosePath((folder_ / "mine").string());
  EXPECT_EQ(shell_.pathBox, text::Utf8FromPath(folder_ / "mine.csv"));
  Fill({"3"});
  Start(*controller);
  controller->WaitUntilIdle();
  EXPECT_EQ(controller->CurrentRun()->packagePath, text::Utf8FromPath(folder_ / "mine.csv"));
  EXPECT_TRUE(fs::is_directory(folder_ / "mine"));
}

// A package folder that takes no file is refused before anything is requested; a package file
// that cannot be written at the end is reported, and the rows and the journal stay for a retry.
TEST_F(RunControlTest, UnwritableFolderIsRefusedAndAFailedWriteIsReported) {
  Fill({"1"});
  auto controller = MakeController();
  controller->ChoosePath("/proc/vendral-no-such/dir/out.csv");
  const StartResult refused = controller->StartRun(list_);
  EXPECT_EQ(refused.outcome, StartOutcome::StorageRefused);
  ASSERT_TRUE(refused.storageError);
  EXPECT_EQ(refused.storageError->path, package::PackageIdentity("/proc/vendral-no-such/dir/out.csv")->outputFolder);
  EXPECT_TRUE(processed_.empty());

  // The package's name is taken by a folder: the rename over it fails at the end.
  fs::create_directories(folder_ / "taken.csv");
  controller->ChoosePath((folder_ / "taken.csv").string());
  ASSERT_EQ(Start(*controller), StartOutcome::Started);
  controller->WaitUntilIdle();
  EXPECT_EQ(shell_.CountLogsContaining(" 文件写成功！"), 0u);
  EXPECT_EQ(shell_.CountLogsContaining("文件写入失败"), 1u);
  // The item's row stays in the list for a retry: no file holds it; the journal keeps the item.
  EXPECT_EQ(list_.RowCount(), 1);
  ASSERT_EQ(shell_.completions.size(), 1u);
  const auto journal = ReadJournalFile(JournalOf(folder_ / "taken.csv"));
  ASSERT_TRUE(journal);
  EXPECT_EQ(journal->items.size(), 1u);
}

std::vector<std::string> PackageIds(const std::string& file) {
  std::vector<std::string> ids;
  for (size_t at = 0; (at = file.find("\"", at)) != std::string::npos;) {
    const size_t end = file.find('"', at + 1);
    ids.push_back(file.substr(at + 1, end - at - 1));
    at = end + 1;
  }
  std::sort(ids.begin(), ids.end());
  return ids;
}

// A full disk under the journal stops the run with what was journaled kept and every row still in
// the list; once space is back, resuming requests only the rest and writes every item once.
TEST_F(RunControlTest, FullDiskStopsTheRunAndAResumeCompletesThePackage) {
  Fill({"1", "2", "3", "4", "5", "6", "7", "8"});
  const std::string package = text::Utf8FromPath(folder_ / "shop.csv");  // as the run spells it
  const std::string journalPath = JournalOf(folder_ / "shop.csv");
  int journalWrites = 0;
  files_.FailWhen([&](const std::string& path) { return path == journalPath && ++journalWrites > 4; });
  auto controller = MakeController();
  controller->ChoosePath(package);
  ASSERT_EQ(Start(*controller), StartOutcome::Started);
  controller->WaitUntilIdle();

  ASSERT_EQ(shell_.outcomes.size(), 1u);
  ASSERT_TRUE(shell_.outcomes[0].storageFailure);
  EXPECT_EQ(shell_.outcomes[0].storageFailure->path, journalPath);
  EXPECT_EQ(shell_.outcomes[0].storageFailure->code, ENOSPC);
  EXPECT_FALSE(shell_.outcomes[0].completion);
  EXPECT_EQ(shell_.CountLogsContaining("磁盘空间不足或文件夹不可写，生成已停止"), 1u);
  EXPECT_FALSE(fs::exists(package));
  EXPECT_EQ(list_.RowCount(), 8);
  const auto journal = ReadJournalFile(journalPath);
  ASSERT_TRUE(journal);
  ASSERT_EQ(journal->items.size(), 3u);

  files_.Heal();
  const std::map<std::string, int> before = Processed();
  const StartResult resumed = Resume(*controller, folder_ / "shop.csv");
  ASSERT_EQ(resumed.outcome, StartOutcome::Started);
  controller->WaitUntilIdle();
  const std::map<std::string, int> after = Processed();
  for (const JournalItem& item : journal->items)
    EXPECT_EQ(after.at(item.listRow.id), before.at(item.listRow.id)) << "journaled " << item.listRow.id;
  EXPECT_EQ(controller->CurrentRun()->totalItems, 5);
  EXPECT_EQ(PackageIds(ReadFile(package)), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8"}));
  EXPECT_EQ(list_.RowCount(), 0);
  EXPECT_FALSE(fs::exists(journalPath));
  ASSERT_EQ(shell_.completions.size(), 1u);
  EXPECT_EQ(shell_.completions[0].totalItems, 8);
  EXPECT_EQ(shell_.completions[0].successCount, 8);
}

// A picture the disk refuses, or the package file itself at the end, stops the run the same way.
TEST_F(RunControlTest, RefusedPictureOrPackageWriteStopsTheRunKeepingTheJournal) {
  Fill({"1", "s2", "3"});
  auto controller = MakeController();
  ASSERT_EQ(Start(*controller), StartOutcome::Started);
  controller->WaitUntilIdle();
  ASSERT_EQ(shell_.outcomes.size(), 1u);
  ASSERT_TRUE(shell_.outcomes[0].storageFailure);
  EXPECT_EQ(shell_.outcomes[0].storageFailure->path, "/pictures/s2.tbi");
  EXPECT_EQ(list_.RowCount(), 3);

  list_.Clear();
  shell_.outcomes.clear();
  Fill({"1", "2"});
  const std::string package = text::Utf8FromPath(folder_ / "full.csv");
  files_.FailWhen([&](const std::string& path) { return path == package; });
  controller->ChoosePath(package);
  ASSERT_EQ(Start(*controller), StartOutcome::Started);
  controller->WaitUntilIdle();
  ASSERT_EQ(shell_.outcomes.size(), 1u);
  EXPECT_FALSE(shell_.outcomes[0].packageWritten);
  ASSERT_TRUE(shell_.outcomes[0].storageFailure);
  EXPECT_EQ(shell_.outcomes[0].storageFailure->path, package);
  EXPECT_EQ(list_.RowCount(), 2);
  // With space back, resuming requests nothing and writes the journaled items.
  files_.Heal();
  const auto journal = ReadJournalFile(JournalOf(folder_ / "full.csv"));
  ASSERT_TRUE(journal);
  const std::map<std::string, int> before = Processed();
  ASSERT_EQ(Resume(*controller, folder_ / "full.csv").outcome, StartOutcome::Started);
  controller->WaitUntilIdle();
  EXPECT_EQ(Processed(), before);
  EXPECT_EQ(PackageIds(ReadFile(package)), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(list_.RowCount(), 0);
}

// An incomplete item is logged once with its parts and counted apart; in strict mode it fails and
// stays in the list.
TEST_F(RunControlTest, IncompleteItemsAreCountedApartAndFailInStrictMode) {
  for (const bool strict : {false, true}) {
    strict_ = strict;
    list_.Clear();
    shell_.completions.clear();
    Fill({"1", "i2", "f3"});
    auto controller = MakeController();
    ASSERT_EQ(Start(*controller), StartOutcome::Started);
    controller->WaitUntilIdle();
    ASSERT_EQ(shell_.completions.size(), 1u);
    const run::CompletionData& done = shell_.completions[0];
    EXPECT_EQ(done.successCount, strict ? 1 : 2) << strict;
    EXPECT_EQ(done.incompleteCount, strict ? 0 : 1) << strict;
    EXPECT_EQ(done.failureCount, strict ? 2 : 1) << strict;
    std::vector<std::string> left;
    for (const auto& row : list_.Rows()) left.push_back(row.id);
    EXPECT_EQ(left, (strict ? std::vector<std::string>{"i2", "f3"} : std::vector<std::string>{"f3"}));
    EXPECT_EQ(shell_.CountLogsContaining("第：2/3 个宝贝 数据不完整：描述、主图 namei2"), strict ? 2u : 1u);
  }
}

TEST_F(RunControlTest, PausedWorkersClaimNoRows) {
  Fill({"w1", "b2", "b3", "b4", "b5", "6", "7", "8"});
  auto controller = MakeController();
  ASSERT_EQ(Start(*controller), StartOutcome::Started);
  // The five workers sit in their first items, so exactly five rows are claimed when the pause comes.
  ASSERT_TRUE(testing::WaitUntil([&] {
    std::lock_guard lock(processedMutex_);
    return processed_.size() == 5;
  }));
  controller->TogglePause();
  latch_.Open();
  ASSERT_TRUE(testing::WaitUntil([&] { return ItemsDone(*controller) == 4; }));
  // Four workers are through their items and at the gate; give a faulty gate time to let one pass.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(controller->CurrentRun()->rowsClaimed.load(), 5);
  EXPECT_EQ(shell_.Phase(), run::RunPhase::Paused);

  controller->TogglePause();
  ASSERT_TRUE(testing::WaitUntil([&] { return ItemsDone(*controller) == 7; }));
  Stop(*controller, StopChoice::WriteFinished);  // "w1" waits for the stop
  controller->WaitUntilIdle();
  EXPECT_EQ(controller->CurrentRun()->successCount, 7);
  ASSERT_EQ(list_.RowCount(), 1);
  EXPECT_EQ(list_.Rows()[0].id, "w1");
}

// A stop answered while the last worker finishes: exactly one end, and the rows that leave the list
// are exactly those in the written file.
TEST_F(RunControlTest, StopRacingTheLastFinishEndsOnce) {
  for (int round = 0; round < 40; ++round) {
    list_.Clear();
    shell_.outcomes.clear();
    shell_.completions.clear();
    for (int i = 0; i < 12; ++i) list_.Append({"same", "1", "", (i % 3 ? "" : "f") + std::to_string(i)});
    auto controller = MakeController();
    ASSERT_EQ(Start(*controller), StartOutcome::Started);
    if (round % 4 < 2) std::this_thread::yield();
    // The question cannot be asked once the last worker has claimed the run's end, and once asked,
    // the last worker cannot end the run before the answer.
    if (controller->RequestStop()) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      EXPECT_EQ(shell_.OutcomeCount(), 0u) << "round " << round;
      controller->ResolveStop(round % 2 ? StopChoice::WriteFinished : StopChoice::Discard);
    }
    controller->WaitUntilIdle();

    ASSERT_EQ(shell_.outcomes.size(), 1u) << "round " << round;
    const run::RunOutcome& outcome = shell_.outcomes[0];
    const auto run = controller->CurrentRun();
    if (outcome.packageWritten) {
      const std::string file = ReadFile(run->packagePath);
      EXPECT_EQ(static_cast<size_t>(std::count(file.begin(), file.end(), '\n')), 3 + outcome.writtenRows.size());
      EXPECT_EQ(static_cast<int>(outcome.writtenRows.size()), run->successCount);
    } else {
      EXPECT_TRUE(outcome.writtenRows.empty());
      EXPECT_FALSE(outcome.completion);
    }
    EXPECT_EQ(list_.RowCount(), 12 - static_cast<int>(outcome.writtenRows.size()));
    EXPECT_TRUE(list_.Marks().empty());
    for (const collect::RowKey key : outcome.writtenRows) EXPECT_EQ(list_.IndexOf(key), -1);
  }
}

// Random pause, resume and stop sequences over five workers: no deadlock, exactly one end per
// answered stop or finish, and counts that add up. VENDRAL_SLOW_TESTS runs 200 sequences.
TEST_F(RunControlTest, RandomPauseResumeStopSequencesEndOnceWithCountsThatAddUp) {
  const int sequences = std::getenv("VENDRAL_SLOW_TESTS") ? 200 : 25;
  std::mt19937 random(20261216);
  for (int sequence = 0; sequence < sequences; ++sequence) {
    list_.Clear();
    shell_.outcomes.clear();
    const int rows = std::uniform_int_distribution<int>(1, 40)(random);
    for (int i = 0; i < rows; ++i) Fill({(random() % 4 == 0 ? "f" : "") + std::to_string(i)});
    auto controller = MakeController();
    ASSERT_EQ(Start(*controller), StartOutcome::Started);
    bool ended = false;
    for (int step = 0; step < 6 && !ended; ++step) {
      std::this_thread::sleep_for(std::chrono::microseconds(random() % 400));
      switch (random() % 3) {
        case 0:
          controller->TogglePause();
          break;
        case 1: {
          const StopChoice choices[] = {StopChoice::WriteFinished, StopChoice::Discard, StopChoice::Continue};
          const StopChoice choice = choices[random() % 3];
          if (!controller->RequestStop()) break;
          // Nothing ends the run while the question is open, not even its last worker leaving.
          std::this_thread::sleep_for(std::chrono::microseconds(random() % 400));
          EXPECT_EQ(shell_.OutcomeCount(), 0u) << "sequence " << sequence;
          controller->ResolveStop(choice);
          ended = choice != StopChoice::Continue;
          break;
        }
        default:
          break;
      }
    }
    if (controller->Phase() == run::RunPhase::Paused) controller->TogglePause();
    controller->WaitUntilIdle();

    ASSERT_EQ(shell_.outcomes.size(), 1u) << "sequence " << sequence;
    const run::RunOutcome& outcome = shell_.outcomes[0];
    const auto run = controller->CurrentRun();
    EXPECT_EQ(list_.RowCount(), rows - static_cast<int>(outcome.writtenRows.size())) << "sequence " << sequence;
    if (outcome.completion) {
      EXPECT_EQ(outcome.completion->successCount + outcome.completion->failureCount, rows);
      EXPECT_EQ(static_cast<int>(outcome.writtenRows.size()), outcome.completion->successCount);
    }
    EXPECT_EQ(controller->Phase(), run::RunPhase::Idle);
  }
}

}  // namespace
}  // namespace vendral::run
