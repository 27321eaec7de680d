// PostingShell hands every report to the UI thread without making the reporting thread wait, in the
// order each thread made them; the operation log turns the core's bytes into the window's text.
#include "desktop/posting_shell.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>

#include "desktop/operation_log.h"
#include "fake_view.h"
#include "text/gbk_codec.h"

namespace vendral::desktoptest {
namespace {

// Records the reports as they arrive on the UI thread.
class RecordingTarget final : public run::RunShell {
 public:
  void AppendLog(const std::string& line) override { lines.push_back(line); }
  void RunPhaseChanged(run::RunPhase) override {}
  void RunProgressChanged(const run::RunProgress&) override {}
  void RowSucceeded(collect::RowKey row) override { rows.push_back(row); }
  void PackagePathChanged(const std::string& path) override { paths.push_back(path); }
  void RunEnded(const run::RunOutcome&) override {}
  std::vector<std::string> lines, paths;
  std::vector<collect::RowKey> rows;
};

TEST(PostingShell, KeepsEachThreadsOrderWithoutBlocking) {
  FakeView view;
  RecordingTarget target;
  desktop::PostingShell shell(view, target);
  constexpr int kThreads = 5;
  constexpr int kReports = 200;
  std::vector<std::thread> workers;
  // The UI thread runs nothing while the workers report: they finish all the same.
  for (int worker = 0; worker < kThreads; ++worker)
    workers.emplace_back([&shell, worker] {
      for (int i = 0; i < kReports; ++i) {
        shell.AppendLog("w" + std::to_string(worker) + " " + std::to_string(i));
        shell.RowSucceeded(static_cast<collect::RowKey>(worker * 1000 + i));
      }
    });
  for (auto& worker : workers) worker.join();
  EXPECT_TRUE(target.lines.empty());
  view.Drain();
  ASSERT_EQ(target.lines.size(), size_t{kThreads * kReports});
  ASSERT_EQ(target.rows.size(), size_t{kThreads * kReports});
  std::map<std::string, int> nextLine;
  for (const std::string& line : target.lines) {
    const size_t space = line.find(' ');
    EXPECT_EQ(std::stoi(line.substr(space + 1)), nextLine[line.substr(0, space)]++);
  }
  std::map<int, int> nextRow;
  for (collect::RowKey row : target.rows)
    EXPECT_EQ(static_cast<int>(row % 1000), nextRow[static_cast<int>(row / 1000)]++);
}

TEST(PostingShell, ReportsAfterTheShellHasGoneAreDropped) {
  FakeView view;
  RecordingTarget target;
  {
    desktop::PostingShell shell(view, target);
    shell.PackagePathChanged("/a.csv");
  }
  view.Drain();
  EXPECT_TRUE(target.paths.empty());
}

// A GBK line arrives as text without its CR LF; a lone CR inside goes too.
TEST(PostingShell, CoreLinesBecomeTheWindowsText) {
  FakeView view;
  text::SystemLocalClock clock;
  desktop::OperationLog log(view, clock, "");
  log.AppendCoreLine(text::Utf8ToGbk("2014年12月16日  去除空ID宝贝\r\n"));
  log.AppendCoreLine(text::Utf8ToGbk("a\rb\r\n"));
  EXPECT_EQ(view.log, (std::vector<std::string>{"2014年12月16日  去除空ID宝贝", "ab"}));
}

}  // namespace
}  // namespace vendral::desktoptest
