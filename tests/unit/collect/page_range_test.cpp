#include "collect/page_range.h"

#include <gtest/gtest.h>

#include "text/gbk_codec.h"

namespace vendral::collect {
namespace {

struct RangeCase {
  const char* first;
  const char* last;
  const char* error;  // UTF-8; empty when accepted
};

TEST(CheckPageRange, AcceptsAtMost36PagesBelowTheLastPage) {
  const char* wrong = "起始页或结束页输入有误！请修改！";
  const char* tooWide = "超始页大于结束页或间隔大于35页！请修改！";
  const RangeCase cases[] = {
      {"1", "36", ""},       {"5", "40", ""},     {"39", "40", ""},    {" 3", "3", ""},   {"1", "37", tooWide},
      {"20", "10", tooWide}, {"40", "40", wrong}, {"5", "41", wrong},  {"", "10", wrong}, {"1", "", wrong},
      {"abc", "10", wrong},  {"0", "10", wrong},  {"-3", "10", wrong},
  };
  for (const auto& c : cases) {
    const PageRangeCheck check = CheckPageRange(c.first, c.last, 40);
    EXPECT_EQ(text::GbkToUtf8(check.errorText), c.error) << c.first << "-" << c.last;
    EXPECT_EQ(check.accepted, std::string(c.error).empty()) << c.first << "-" << c.last;
  }
  const PageRangeCheck accepted = CheckPageRange("5", "40", 40);
  EXPECT_EQ(accepted.firstPage, 5);
  EXPECT_EQ(accepted.lastPage, 40);
}

TEST(CheckPageRange, WindowTexts) {
  EXPECT_EQ(text::GbkToUtf8(PageRangeTitle()), "待列出宝贝数量太多！");
  EXPECT_EQ(text::GbkToUtf8(PageRangeText()),
            "一次性列出宝贝太多有可能引起淘宝锁定IP！请输入本次列出的宝贝的起始和结尾页码！建议间隔不超过35页！\r\n");
}

}  // namespace
}  // namespace vendral::collect
