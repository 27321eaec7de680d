#include "text/regex_pattern.h"

#include <gtest/gtest.h>

#include "text/gbk_literal.h"

namespace vendral::text {
namespace {

using namespace literals;

std::vector<std::string> AllGroups(std::string_view pattern, RegexPreset preset, std::string_view text, size_t group) {
  RegexPattern regex;
  std::vector<std::string> out;
  if (!regex.Compile(pattern, preset)) return {"<invalid>"};
  const size_t count = regex.FindAll(text);
  for (size_t i = 1; i <= count; ++i) out.push_back(regex.GroupText(i, group));
  return out;
}

struct FindCase {
  const char* name;
  std::string pattern;
  RegexPreset preset;
  std::string text;
  size_t group;
  std::vector<std::string> expected;
};

constexpr auto Script = RegexPreset::Script;
constexpr auto Text = RegexPreset::Text;

TEST(RegexPattern, FindAllCases) {
  const FindCase cases[] = {
      {"script dot stops at line feed",
       "\"stock\": \"(.*?)\"",
       Script,
       "\"stock\": \"1\n2\" \"stock\": \"3\"",
       1,
       {"3"}},
      {"text dot crosses line feed", "\"stock\": \"(.*?)\"", Text, "\"stock\": \"1\n2\"", 1, {"1\n2"}},
      {"case folds",
       "\\{\"name\":\"(.*?)\",\"value\":\"(.*?)\"\\}",
       Script,
       "{\"NAME\":\"a\",\"Value\":\"b\"}",
       2,
       {"b"}},
      {"escaped angle brackets are plain",
       "\\<img\\>http://(.*?)\\<\\/img\\>",
       Script,
       "<img>http://a.cn/1.jpg</img><IMG>http://b.cn/2.jpg</IMG>",
       1,
       {"a.cn/1.jpg", "b.cn/2.jpg"}},
      {"stray braces are plain", ":{(.*?)}", Script, "a:{x}b:{y}", 1, {"x", "y"}},
      {"repeat count still counts", "a{2}", Script, "aaaaa", 0, {"aa", "aa"}},
      {"group that took no part is empty", "(x)|(y)", Script, "y", 1, {""}},
      {"empty matches advance one character", "z*", Script, "ab", 0, {"", "", ""}},
      {"double-byte characters are single characters", "中."_gbk, Script, "中文中国"_gbk, 0, {"中文"_gbk, "中国"_gbk}},
      // 0xC1 0x41 ends in "A": "a" must not match its trail byte, neither directly nor by folding.
      {"never matches a trail byte",
       "a",
       Script,
       "\xC1\x41"
       "a",
       0,
       {"a"}},
      {"dot takes a whole double-byte character", "(.)x", Script, "\xC1\x41x", 1, {"\xC1\x41"}},
      {"no fold of double-byte letters", "ａ"_gbk, Script, "Ａａ"_gbk, 0, {"ａ"_gbk}},
      {"\\s is ASCII white space only",
       "a\\sb",
       Script,
       "a\tb a\xA1\xA1"
       "b",
       0,
       {"a\tb"}},
      {"class of any character", "<b>([\\s\\S]*?)</b>", Script, "<b>1\r\n2</b>", 1, {"1\r\n2"}},
      {"script dot takes a carriage return", "\"(.*?)\\s<a", Script, "<li \">\r\n<a", 1, {">\r"}},
      {"listing pattern",
       "<a class=\"item-name\"[\\s\\S]*?href=\".*?id=(.*?)\" target=\"_blank\">(.*?)</a>",
       Text,
       "<a class=\"item-name\" data-x=\"1\"\n href=\"//item.taobao.com/item.htm?id=42\" target=\"_blank\">标题</a>"_gbk,
       2,
       {"标题"_gbk}},
      {"invalid pattern finds nothing", "(abc", Script, "(abc", 0, {"<invalid>"}},
  };
  for (const auto& c : cases) EXPECT_EQ(AllGroups(c.pattern, c.preset, c.text, c.group), c.expected) << c.name;
}

struct ReplaceCase {
  const char* name;
  std::string pattern;
  std::string text;
  std::string replacement;
  std::string expected;
};

TEST(RegexPattern, ReplaceAllCases) {
  const ReplaceCase cases[] = {
      {"table pass is greedy across tables", "<TABLE[\\s>][\\s\\S]*</TABLE>", "a<table>1</table>b<TABLE x>2</TABLE>c",
       "", "ac"},
      {"links removed, text kept", "<a(.+?)>|</a>", "x<a href=\"u\">y</a>z", "", "xyz"},
      {"bare <a> needs one character", "<a(.+?)>|</a>", "</a><a>y", "", "<a>y"},
      {"replacement is literal", "href=\"\"([\\s\\S]*?)\"\"", "<a href=\"\"old\"\">", "href=\"$1\\(x)\"",
       "<a href=\"$1\\(x)\">"},
      {"broken picture tag", "<img size=.*?>//", "<img size=750>//a.cn/1.jpg", "<img>http://",
       "<img>http://a.cn/1.jpg"},
      {"no match keeps text", "zzz", "abc", "-", "abc"},
      {"empty match at start inserts", "^", "abc", "-", "-abc"},
      {"double-byte text around matches", "x", "中x文"_gbk, "-", "中-文"_gbk},
  };
  for (const auto& c : cases) {
    RegexPattern regex;
    ASSERT_TRUE(regex.Compile(c.pattern, Text)) << c.name;
    EXPECT_EQ(regex.ReplaceAll(c.text, c.replacement), c.expected) << c.name;
  }
}

TEST(RegexPattern, RecompileForgetsMatches) {
  RegexPattern regex;
  ASSERT_TRUE(regex.Compile("a", Script));
  EXPECT_EQ(regex.FindAll("aaa"), 3u);
  EXPECT_FALSE(regex.Compile("(", Script));
  EXPECT_EQ(regex.MatchCount(), 0u);
  EXPECT_EQ(regex.FindAll("aaa"), 0u);
  EXPECT_EQ(regex.ReplaceAll("aaa", "b"), "aaa");
}

TEST(FindAllBetween, Cases) {
  const struct {
    const char* name;
    std::string text, start, end;
    std::vector<std::string> expected;
  } cases[] = {
      {"plus is literal", "a+b=1; a+b=2;", "a+b=", ";", {"1", "2"}},
      {"question mark and star literal", "?x*1! ?x*2!", "?x*", "!", {"1", "2"}},
      {"unbalanced parenthesis finds nothing", "(a1]", "(a", "]", {}},
      {"two starts one end", "<s>1<s>2</s>", "<s>", "</s>", {"1<s>2"}},
      {"values stop at line breaks", "<s>1\n2</s><s>3</s>", "<s>", "</s>", {"3"}},
      {"dot keeps its meaning", "a.b:1; axb:2;", "a.b:", ";", {"1", "2"}},
  };
  for (const auto& c : cases) EXPECT_EQ(FindAllBetween(c.text, c.start, c.end), c.expected) << c.name;
}

TEST(RegexPattern, HostileInputsReturn) {
  RegexPattern regex;
  std::string huge(10 * 1024 * 1024, 'a');
  huge[5] = '\0';
  huge[7] = '\xFF';
  ASSERT_TRUE(regex.Compile("<TABLE[\\s>][\\s\\S]*</TABLE>", Text));
  EXPECT_EQ(regex.ReplaceAll(huge, ""), huge);
  ASSERT_TRUE(regex.Compile("\"stock\": \"(.*?)\"", Script));
  EXPECT_EQ(regex.FindAll(huge), 0u);
  // Catastrophic backtracking: the engine gives up and the object reports what it found.
  ASSERT_TRUE(regex.Compile("(a*)*b", Script));
  EXPECT_EQ(regex.FindAll(std::string(5000, 'a')), 0u);
}

// Found by fuzzing the CSV rows: a lead byte before a byte that cannot trail it took that byte
// (a quote) into one character, so a pattern ending in a quote cut a doubled pair in half.
TEST(RegexPattern, ALeadByteTakesOnlyATrailByte) {
  RegexPattern regex;
  ASSERT_TRUE(regex.Compile("\"\"", RegexPreset::Text));
  EXPECT_EQ(regex.FindAll("a\xC2\"\"b"), 1u);
  EXPECT_EQ(regex.GroupText(1, 0), "\"\"");
  ASSERT_TRUE(regex.Compile("\xC2.", RegexPreset::Script));
  EXPECT_EQ(regex.FindAll("\xC2\xC2x"), 0u);  // a real character: no second one follows it
  EXPECT_EQ(regex.FindAll("\xC2 x"), 1u);     // a lone lead byte, then the blank
  EXPECT_EQ(regex.GroupText(1, 0), "\xC2 ");
}

}  // namespace
}  // namespace vendral::text
