#include "package/run_control.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "package/csv_layout.h"
#include "recording_shell.h"
#include "support/scratch_folder.h"
#include "text/gbk_literal.h"

namespace vendral::package {
namespace {

using namespace text::literals;
namespace fs = std::filesystem;

class FixedClock : public text::LocalClock {
 public:
  text::LocalDateTime Now() const override { return now; }
  text::LocalDateTime now{2014, 12, 16, 9, 30, 5, 0};
};

// Succeeds for ids that do not start with "f"; ids starting with "w" wait at step boundaries until
// the run is stopped (they never finish on their own); ids starting with "i" succeed incomplete.
class FakeProcessor : public ItemProcessor {
 public:
  explicit FakeProcessor(std::map<std::string, int>& processed, std::mutex& mutex) : processed_(processed), mutex_(mutex) {}
  ItemOutcome ProcessItem(int rowIndex, RunState& run) override {
    const std::string& id = run.rows[static_cast<size_t>(rowIndex)].id;
    {
      std::lock_guard lock(mutex_);
      ++processed_[id];
    }
    if (id[0] == 'w') {
      while (run.gate.Pass()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      return {};
    }
    if (!run.gate.Pass()) return {};
    if (id[0] == 'f') return {};
    ItemOutcome outcome{"|*|" + id + "|*|,1\r\n", {}};
    if (id[0] == 'i') outcome.failedParts = {"描述"_gbk, "主图"_gbk};
    return outcome;
  }

 private:
  std::map<std::string, int>& processed_;
  std::mutex& mutex_;
};

class RunControlTest : public ::testing::Test {
 protected:
  std::unique_ptr<RunController> MakeController() {
    RunSettings settings;
    settings.desktopFolder = folder_.string();
    settings.incompleteAsFailed = [this] { return strict_.load(); };
    return std::make_unique<RunController>(
        shell_, clock_,
        [this](int) { return std::make_unique<FakeProcessor>(processed_, processedMutex_); },
        [this](std::vector<std::string>& rows, bool normalEnd, const LogMessage& log) {
          cleanerCalls_.push_back(normalEnd);
          log("  cleaned " + std::to_string(rows.size()));
        },
        settings, [] { return 5; });
  }

  void Fill(std::initializer_list<std::string> ids) {
    for (const auto& id : ids) list_.Append({"name" + id, "1", "http://x/" + id, id});
  }

  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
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
};

TEST_F(RunControlTest, ThreeRowsFiveWorkersFinishOnce) {
  Fill({"1", "f2", "3"});
  auto controller = MakeController();
  ASSERT_EQ(controller->StartRun(list_), StartOutcome::Started);
  controller->WaitUntilIdle();

  EXPECT_EQ(processed_, (std::map<std::string, int>{{"1", 1}, {"f2", 1}, {"3", 1}}));
  auto run = controller->CurrentRun();
  EXPECT_EQ(run->successCount, 2);
  EXPECT_EQ(run->failureCount, 1);
  ASSERT_EQ(shell_.completions.size(), 1u);
  EXPECT_EQ(shell_.completions[0].failureCount, 1);
  EXPECT_EQ(cleanerCalls_, std::vector<bool>{true});
  const std::string file = ReadFile(run->packagePath);
  EXPECT_EQ(file.substr(0, PackageHeader(5).size()), PackageHeader(5));
  EXPECT_NE(file.find("\"1\",1\r\n"), std::string::npos);
  EXPECT_NE(file.find("\"3\",1\r\n"), std::string::npos);
  EXPECT_EQ(run->packagePath, (folder_ / "Tavrin生成数据包" / "csv1418693405.csv").string());
  EXPECT_TRUE(fs::is_directory(folder_ / "Tavrin生成数据包" / "csv1418693405"));
  // The failed row stays in the list; the box shows the hint again.
  ASSERT_EQ(list_.RowCount(), 1);
  EXPECT_EQ(list_.Rows()[0].id, "f2");
  EXPECT_EQ(shell_.pathBox, "");  // the box shows its hint again
  EXPECT_EQ(shell_.CountLogsContaining(" 文件写成功！"), 1u);
  EXPECT_EQ(shell_.CountLogsContaining(" 个宝贝 下载完成！成功： 2 失败：1 正在写文件..."), 1u);
  EXPECT_EQ(shell_.CountLogsContaining("/3 个宝贝 下载完成！"), 4u);  // three items and the finish line
  EXPECT_EQ(shell_.phases, (std::vector<app::RunPhase>{app::RunPhase::Running, app::RunPhase::Finishing,
                                                       app::RunPhase::Idle}));
  EXPECT_EQ(shell_.progress.itemsDone, 3);
  EXPECT_EQ(shell_.progress.successCount, 2);
}

TEST_F(RunControlTest, RowLimitAndEmptyIds) {
  auto controller = MakeController();
  EXPECT_EQ(controller->StartRun(list_), StartOutcome::EmptyList);
  for (int i = 0; i < 1001; ++i) list_.Append({"n", "", "", i % 2 ? "f" + std::to_string(i) : ""});
  EXPECT_EQ(controller->StartRun(list_), StartOutcome::TooManyRows);
  EXPECT_EQ(list_.RowCount(), 1001);
  EXPECT_EQ(shell_.messages.back(), "提示: 每次采集数量不超过1000个，如超过，请按帮助拆分为几次分别采集！");

  list_.ReplaceRows({list_.Rows().begin(), list_.Rows().begin() + 1000});
  ASSERT_EQ(controller->StartRun(list_), StartOutcome::Started);
  controller->WaitUntilIdle();
  EXPECT_EQ(shell_.CountLogsContaining("  去除空ID宝贝【实际宝贝数量为500  个宝贝】"), 1u);
  EXPECT_EQ(controller->CurrentRun()->failureCount, 500);
  EXPECT_EQ(list_.RowCount(), 500);
  // All items failed: the file holds the header lines only.
  EXPECT_EQ(ReadFile(controller->CurrentRun()->packagePath), PackageHeader(5));
}

TEST_F(RunControlTest, StopYesWritesFinishedRowsWithoutTablePass) {
  Fill({"1", "2", "w3", "w4", "w5", "w6", "w7", "w8", "w9", "w10"});
  auto controller = MakeController();
  ASSERT_EQ(controller->StartRun(list_), StartOutcome::Started);
  // Wait until both quick items are appended and five workers sit in waiting items.
  auto ready = [&] {
    auto run = controller->CurrentRun();
    std::scoped_lock lock(run->rowsMutex, processedMutex_);
    return run->successCount == 2 && processed_.size() == 7;
  };
  while (!ready()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  shell_.answers = {app::Answer::Yes};
  controller->StopRun();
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
  ASSERT_EQ(controller->StartRun(list_), StartOutcome::Started);
  controller->TogglePause();
  EXPECT_EQ(shell_.Phase(), app::RunPhase::Paused);
  shell_.answers = {app::Answer::Cancel};
  controller->StopRun();
  EXPECT_TRUE(controller->Running());
  EXPECT_EQ(shell_.Phase(), app::RunPhase::Paused);

  shell_.answers = {app::Answer::No};
  controller->StopRun();
  controller->WaitUntilIdle();
  auto run = controller->CurrentRun();
  EXPECT_FALSE(fs::exists(run->packagePath));
  EXPECT_TRUE(fs::is_directory(run->ImageFolder()));
  EXPECT_EQ(list_.RowCount(), 2);
  EXPECT_TRUE(shell_.completions.empty());
  EXPECT_EQ(shell_.Phase(), app::RunPhase::Idle);
}

TEST_F(RunControlTest, SecondRunMakesNewDefaultPathAndChosenPathIsUsed) {
  Fill({"1"});
  auto controller = MakeController();
  controller->StartRun(list_);
  controller->WaitUntilIdle();
  const std::string first = controller->CurrentRun()->packagePath;
  clock_.now.second = 9;
  Fill({"2"});
  controller->StartRun(list_);
  controller->WaitUntilIdle();
  EXPECT_NE(controller->CurrentRun()->packagePath, first);
  EXPECT_TRUE(fs::exists(first));

  controller->ChoosePath((folder_ / "mine").string());
  EXPECT_EQ(shell_.pathBox, (folder_ / "mine.csv").string());
  Fill({"3"});
  controller->StartRun(list_);
  controller->WaitUntilIdle();
  EXPECT_EQ(controller->CurrentRun()->packagePath, (folder_ / "mine.csv").string());
  EXPECT_TRUE(fs::is_directory(folder_ / "mine"));
}

TEST_F(RunControlTest, UnwritableFolderIsReportedNotSucceeded) {
  Fill({"1"});
  auto controller = MakeController();
  controller->ChoosePath("/proc/vendral-no-such/dir/out.csv");
  controller->StartRun(list_);
  controller->WaitUntilIdle();
  EXPECT_EQ(shell_.CountLogsContaining(" 文件写成功！"), 0u);
  EXPECT_EQ(shell_.CountLogsContaining("文件写入失败"), 1u);
  // The item's row stays in the list for a retry: no file holds it.
  EXPECT_EQ(list_.RowCount(), 1);
  ASSERT_EQ(shell_.completions.size(), 1u);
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
    ASSERT_EQ(controller->StartRun(list_), StartOutcome::Started);
    controller->WaitUntilIdle();
    ASSERT_EQ(shell_.completions.size(), 1u);
    const app::CompletionData& done = shell_.completions[0];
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
  Fill({"w1", "2", "3", "4", "5", "6", "7", "8"});
  auto controller = MakeController();
  ASSERT_EQ(controller->StartRun(list_), StartOutcome::Started);
  controller->TogglePause();
  // Whatever was claimed before the pause took effect, nothing more is claimed while paused.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const int claimedWhilePaused = controller->CurrentRun()->rowsClaimed.load();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(controller->CurrentRun()->rowsClaimed.load(), claimedWhilePaused);
  EXPECT_EQ(shell_.Phase(), app::RunPhase::Paused);

  controller->TogglePause();
  while (controller->CurrentRun()->rowsClaimed.load() < 8) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  shell_.answers = {app::Answer::Yes};
  controller->StopRun();  // "w1" waits for the stop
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
    shell_.answers = {round % 2 ? app::Answer::Yes : app::Answer::No};
    ASSERT_EQ(controller->StartRun(list_), StartOutcome::Started);
    if (round % 4 < 2) std::this_thread::yield();
    controller->StopRun();
    controller->WaitUntilIdle();

    ASSERT_EQ(shell_.outcomes.size(), 1u) << "round " << round;
    const app::RunOutcome& outcome = shell_.outcomes[0];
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
    shell_.answers.clear();
    const int rows = std::uniform_int_distribution<int>(1, 40)(random);
    for (int i = 0; i < rows; ++i) Fill({(random() % 4 == 0 ? "f" : "") + std::to_string(i)});
    auto controller = MakeController();
    ASSERT_EQ(controller->StartRun(list_), StartOutcome::Started);
    bool ended = false;
    for (int step = 0; step < 6 && !ended; ++step) {
      std::this_thread::sleep_for(std::chrono::microseconds(random() % 400));
      switch (random() % 3) {
        case 0:
          controller->TogglePause();
          break;
        case 1: {
          const app::Answer answers[] = {app::Answer::Yes, app::Answer::No, app::Answer::Cancel};
          const app::Answer answer = answers[random() % 3];
          shell_.answers = {answer};
          controller->StopRun();
          ended = answer != app::Answer::Cancel;
          break;
        }
        default:
          break;
      }
    }
    if (controller->Phase() == app::RunPhase::Paused) controller->TogglePause();
    controller->WaitUntilIdle();

    ASSERT_EQ(shell_.outcomes.size(), 1u) << "sequence " << sequence;
    const app::RunOutcome& outcome = shell_.outcomes[0];
    const auto run = controller->CurrentRun();
    EXPECT_EQ(list_.RowCount(), rows - static_cast<int>(outcome.writtenRows.size())) << "sequence " << sequence;
    if (outcome.completion) {
      EXPECT_EQ(outcome.completion->successCount + outcome.completion->failureCount, rows);
      EXPECT_EQ(static_cast<int>(outcome.writtenRows.size()), outcome.completion->successCount);
    }
    EXPECT_EQ(controller->Phase(), app::RunPhase::Idle);
  }
}

}  // namespace
}  // namespace vendral::package
