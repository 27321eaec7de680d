// The completion window's texts and parts for a finished run, and the package check off the UI
// thread.
#include "desktop/completion.h"

#include <gtest/gtest.h>

#include "fake_view.h"

namespace vendral::desktoptest {
namespace {

TEST(Completion, TextsAndPartsFollowTheCounts) {
  struct Case {
    desktop::Completion completion;
    bool whyFailed, incomplete, check;
  };
  const Case cases[] = {
      {{4, 4, 0, "/o/", 0, "/o/a.csv"}, false, false, true},
      {{5, 3, 2, "/o/", 1, "/o/a.csv"}, true, true, true},
      {{2, 0, 2, "/o/", 0, ""}, true, false, false},
  };
  for (const Case& c : cases) {
    const desktop::CompletionTexts texts = desktop::CompletionTextsFor(c.completion);
    EXPECT_EQ(texts.total, "下载总数： " + std::to_string(c.completion.totalItems));
    EXPECT_EQ(texts.succeeded, "成功下载： " + std::to_string(c.completion.successCount));
    EXPECT_EQ(texts.failed, "下载失败： " + std::to_string(c.completion.failureCount));
    EXPECT_EQ(texts.incomplete, "数据不完整： " + std::to_string(c.completion.incompleteCount));
    EXPECT_EQ(texts.whyFailedShown, c.whyFailed);
    EXPECT_EQ(texts.incompleteShown, c.incomplete);
    EXPECT_EQ(texts.checkShown, c.check);
  }
  EXPECT_EQ(desktop::CompletionMessage({5, 3, 2, "/o/", 1, ""}), "下载总数： 5\n成功下载： 3\n下载失败： 2");
}

// The check reads on its own thread and its lines come through the window's event loop; a check
// whose window has gone hands over nothing.
TEST(Completion, PackageCheckComesBackThroughTheWindow) {
  FakeView view;
  std::vector<std::string> lines;
  {
    desktop::PackageCheckRun check([&view](std::function<void()> call) { view.Post(std::move(call)); });
    check.Start("/nonexistent/package.csv", [&lines](std::vector<std::string> shown) { lines = std::move(shown); });
    ASSERT_TRUE(view.WaitFor([&] { return !lines.empty(); }));
    EXPECT_EQ(lines, std::vector<std::string>{"数据包文件无法读取"});

    lines.clear();
    check.Start("/nonexistent/package.csv", [&lines](std::vector<std::string> shown) { lines = std::move(shown); });
  }
  view.Drain();
  EXPECT_TRUE(lines.empty());
}

}  // namespace
}  // namespace vendral::desktoptest
