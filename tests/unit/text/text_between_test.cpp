#include "text/text_between.h"

#include <gtest/gtest.h>

#include "text/gbk_literal.h"

namespace vendral::text {
namespace {

using namespace literals;

struct BetweenCase {
  const char* name;
  std::string text;
  std::string start;
  std::string end;
  std::string expected;
};

TEST(TextBetween, Cases) {
  const std::string longText(4000, 'x');
  const BetweenCase cases[] = {
      {"capital markers fold", "a<b>x</b>", "<B>", "</b>", "x"},
      {"quote token", "{\"title\":\"abc\",\"x\":1}", "title#引号:#引号"_gbk, "#引号"_gbk, "abc"},
      {"first start wins", "[1][2]", "[", "]", "1"},
      {"first start wins even when end follows the second", "S a S b E", "S", "E", " a S b "},
      {"end right after start", "ab<>cd", "<", ">", ""},
      {"start missing", "abc", "<", ">", ""},
      {"end missing", "a<bc", "<", ">", ""},
      {"start at last byte", "abc<", "<", ">", ""},
      {"empty start marker", "id=123&cat=5", "", "&", "id=123"},
      {"empty start marker without end", "id=123", "", "&", ""},
      {"empty text", "", "", "&", ""},
      // 0xC1 0x41 is a double-byte character whose trail byte is "A": the marker "A=" must not be
      // found inside it.
      {"marker never at trail byte", "\xC1\x41=1;A=2;", "A=", ";", "2"},
      {"no fold of trail bytes", "\xC1\x61=1;", "\xC1\x41=", ";", ""},
      {"double-byte markers", "商品：手机；"_gbk, "商品："_gbk, "；"_gbk, "手机"_gbk},
      {"zero bytes in text", std::string("a\0<b>c", 6), "<b>", "c", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(TextBetween(c.text, c.start, c.end), c.expected) << c.name;
}

TEST(TextBetweenFrom, SkipsBytesBeforeStartPosition) {
  std::string page(6000, ' ');
  page.replace(10, 11, "title:\"a\"  ");
  page.replace(5500, 9, "title:\"b\"");
  EXPECT_EQ(TextBetweenFrom(page, "title:#引号"_gbk, "#引号"_gbk, 5000), "b");
  EXPECT_EQ(TextBetweenFrom(page, "title:#引号"_gbk, "#引号"_gbk, 1), "a");
  EXPECT_EQ(TextBetweenFrom(std::string(4000, 'x'), "x", "x", 5000), "");
}

TEST(FindMarker, HugeTextWithoutMarkerReturnsNpos) {
  std::string text(10 * 1024 * 1024, '\xB0');
  EXPECT_EQ(FindMarker(text, "<title>"), std::string_view::npos);
}

}  // namespace
}  // namespace vendral::text
