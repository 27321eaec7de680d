#include "text/term_finder.h"

#include <gtest/gtest.h>

#include "text/gbk_codec.h"

namespace vendral::text {
namespace {

// The matches as "term@character" pairs over UTF-8 test texts, positions counted in GBK bytes.
std::vector<std::string> Found(const TermFinder& finder, const std::string& utf8) {
  std::vector<std::string> found;
  for (const TermMatch& match : finder.FindAll(Utf8ToGbk(utf8)))
    found.push_back(GbkToUtf8(finder.Terms()[match.term]) + "@" + std::to_string(match.start));
  return found;
}

TermFinder Finder(const std::vector<std::string>& termsUtf8, const std::vector<std::string>& innocentUtf8 = {}) {
  std::vector<std::string> terms;
  std::vector<std::string> innocent;
  for (const auto& term : termsUtf8) terms.push_back(Utf8ToGbk(term));
  for (const auto& word : innocentUtf8) innocent.push_back(Utf8ToGbk(word));
  return TermFinder(terms, innocent);
}

TEST(TermFinder, FindsEveryOccurrenceOnCharacterBoundaries) {
  const TermFinder finder = Finder({"最好", "最低价", "全网最低", "第一", "万能", "TOP1"}, {"万能表"});
  const struct {
    const char* text;
    std::vector<std::string> found;
  } cases[] = {
      {"最好的T恤", {"最好@0"}},
      {"纯棉最好T恤", {"最好@4"}},
      {"纯棉T恤最好", {"最好@7"}},
      {"最好纯棉最好", {"最好@0", "最好@8"}},
      // Overlapping terms are both found.
      {"全网最低价", {"全网最低@0", "最低价@4"}},
      {"纯棉T恤", {}},
      // ASCII letters in either case.
      {"top1 Top1 TOP1", {"TOP1@0", "TOP1@5", "TOP1@10"}},
      // A term inside an innocent word does not count; beside it, it does.
      {"万能表 万能", {"万能@7"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Found(finder, c.text), c.found) << c.text;
}

// A term that starts or ends with an ASCII letter or digit is a word at that end; full-width forms
// are their half-width characters; the matched bytes are the text's, however long its characters.
TEST(TermFinder, LettersAndDigitsAtATermsEndsMakeItAWord) {
  const TermFinder finder = Finder({"NO.1", "TOP1", "最", "全网第1"});
  const struct {
    const char* text;
    std::vector<std::string> found;
    std::vector<size_t> lengths;
  } words[] = {
      {"色号No.16", {}, {}},
      {"TOP10榜单", {}, {}},
      {"Laptop15", {}, {}},
      {"TOP1榜单", {"TOP1@0"}, {4}},
      {"(top1)", {"TOP1@1"}, {4}},
      {"销量No.1的", {"NO.1@4"}, {4}},
      {"ＮＯ．１好物", {"NO.1@0"}, {8}},
      {"ＴＯＰ１０", {}, {}},
      {"款ＴＯＰ１款", {"TOP1@2"}, {8}},
      // A term that ends in a Chinese character is no word there: only its digit end counts.
      {"全网第1名", {"全网第1@0"}, {7}},
      {"全网第12", {}, {}},
      {"最好", {"最@0"}, {2}},
  };
  for (const auto& c : words) {
    EXPECT_EQ(Found(finder, c.text), c.found) << c.text;
    std::vector<size_t> lengths;
    for (const TermMatch& match : finder.FindAll(Utf8ToGbk(c.text))) lengths.push_back(match.length);
    EXPECT_EQ(lengths, c.lengths) << c.text;
  }
  EXPECT_EQ(TermFinder::MatchKey(Utf8ToGbk("ＴｏＰ１最")), Utf8ToGbk("top1最"));
}

TEST(TermFinder, NeverMatchesFromATrailByte) {
  // 测 is B2 E2 and 试 CA D4: the bytes E2 CA in the middle are 馐, which is not in the text.
  const TermFinder finder = Finder({"馐"});
  EXPECT_TRUE(Found(finder, "测试").empty());
  EXPECT_EQ(Found(finder, "测馐试"), std::vector<std::string>{"馐@2"});
  // A broken pair (a lead byte before a byte no trail can be) is two characters, so a term right
  // after the lead byte is found; where the byte after it is a trail byte, the pair is one character.
  const TermFinder ascii({"0a", "ab"});
  EXPECT_TRUE(ascii.FindAll(std::string("\x81") + "ab").empty());
  const auto found = ascii.FindAll(std::string("\x81") + "0a");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].start, 1u);
}

TEST(TermFinder, RepeatedAndEmptyTermsCountOnce) {
  const TermFinder finder({"", "ab", "ab"});
  EXPECT_EQ(finder.Terms(), std::vector<std::string>{"ab"});
  EXPECT_EQ(finder.FindAll("x ab x").size(), 1u);
  EXPECT_TRUE(TermFinder().FindAll("ab").empty());
  // An innocent word equal to a term silences it.
  EXPECT_TRUE(TermFinder({"ab"}, {"ab"}).FindAll("ab").empty());
}

}  // namespace
}  // namespace vendral::text
