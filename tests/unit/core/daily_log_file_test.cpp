#include "app/daily_log_file.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/file_bytes.h"
#include "support/scratch_folder.h"

namespace vendral::app {
namespace {

class SettableClock final : public text::LocalClock {
 public:
  text::LocalDateTime Now() const override { return now; }
  text::LocalDateTime now{2014, 3, 9, 23, 59, 58, 0};
};

// Lines of one day go to that day's file, made with its folder when missing; the next day starts a
// file of its own; a later program start appends to the day's file instead of replacing it.
TEST(DailyLogFile, OneFilePerDayInTheFolder) {
  testing::ScratchFolder scratch;
  SettableClock clock;
  const std::string folder = (scratch.Path() / "logs").string();
  {
    DailyLogFile log(folder, clock);
    EXPECT_TRUE(log.Append("2014年3月9日23时59分58秒  共搜索到：12 个商品"));
    EXPECT_TRUE(log.Append("second"));
    clock.now = {2014, 3, 10, 0, 0, 1, 0};
    EXPECT_TRUE(log.Append("next day"));
  }
  DailyLogFile again(folder, clock);
  EXPECT_TRUE(again.Append("after a restart"));
  EXPECT_EQ(testing::ReadBytes(folder + "/2014-03-09.log"), "2014年3月9日23时59分58秒  共搜索到：12 个商品\nsecond\n");
  EXPECT_EQ(testing::ReadBytes(folder + "/2014-03-10.log"), "next day\nafter a restart\n");
}

TEST(DailyLogFile, AFolderThatCannotBeMadeRefusesTheLine) {
  testing::ScratchFolder scratch;
  SettableClock clock;
  std::ofstream(scratch.Path() / "taken", std::ios::binary) << "a file where the folder should be";
  DailyLogFile log((scratch.Path() / "taken").string(), clock);
  EXPECT_FALSE(log.Append("line"));
  EXPECT_FALSE(log.Append("line"));
}

}  // namespace
}  // namespace vendral::app
