#include "text/local_time.h"

#include <gtest/gtest.h>

#include "text/gbk_codec.h"

namespace vendral::text {
namespace {

TEST(UnixTimeStamp, FixedEightHourReference) {
  EXPECT_EQ(UnixTimeStamp(LocalDateTime{1970, 1, 1, 8, 0, 10, 0}, true), "10");
  EXPECT_EQ(UnixTimeStamp(LocalDateTime{2014, 1, 1, 8, 0, 0, 250}, false), "1388534400250");
  EXPECT_EQ(UnixTimeStamp(LocalDateTime{2014, 1, 1, 8, 0, 0, 5}, false), "1388534400005");
  EXPECT_EQ(UnixTimeStamp(LocalDateTime{2024, 2, 29, 20, 30, 15, 0}, true), "1709209815");
}

TEST(DashedDate, PadsMonthAndDay) {
  EXPECT_EQ(DashedDate(2014, 3, 9), "2014-03-09");
  EXPECT_EQ(DashedDate(2014, 11, 25), "2014-11-25");
  EXPECT_EQ(DashedDate(2015, 1, 1), "2015-01-01");
}

TEST(LogTime, DropsZeroFields) {
  const struct {
    LocalDateTime at;
    const char* expected;
  } cases[] = {
      {{2014, 3, 9, 8, 5, 7, 0}, "2014年3月9日8时5分7秒"}, {{2014, 3, 9, 8, 5, 0, 0}, "2014年3月9日8时5分"},
      {{2014, 3, 9, 8, 0, 0, 0}, "2014年3月9日8时"},       {{2014, 3, 9, 8, 0, 9, 0}, "2014年3月9日8时0分9秒"},
      {{2014, 3, 9, 0, 0, 0, 0}, "2014年3月9日"},          {{2014, 12, 31, 0, 0, 1, 0}, "2014年12月31日0时0分1秒"},
  };
  for (const auto& c : cases) EXPECT_EQ(GbkToUtf8(LogTime(c.at)), c.expected);
}

}  // namespace
}  // namespace vendral::text
