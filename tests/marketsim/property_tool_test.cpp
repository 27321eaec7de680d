// The property tool's answers are searched by patterns that rely on the order of the record keys
// and on "/" being written "\/". These are the lookups, written out from the answer format, over
// the answer converted to GBK as clients convert it.
#include <gtest/gtest.h>

#include <boost/regex.hpp>

#include "marketsim/catalogue.h"
#include "marketsim/property_tool.h"
#include "text/gbk_codec.h"
#include "text/gbk_literal.h"

namespace vendral::marketsim {
namespace {

using namespace text::literals;

// Perl syntax, case-insensitive; collects every non-overlapping match in text order.
std::vector<boost::smatch> AllMatches(const std::string& text, const std::string& pattern) {
  const boost::regex regex(pattern, boost::regex::perl | boost::regex::icase);
  std::vector<boost::smatch> matches;
  for (boost::sregex_iterator it(text.begin(), text.end(), regex), end; it != end; ++it) matches.push_back(*it);
  return matches;
}

// A value as it is put into the lookup pattern: "(", ")", "+", "*" escaped, and "/" as a pattern
// for the answer's "\/".
std::string Escaped(const std::string& value) {
  std::string out;
  for (char c : value) {
    if (c == '/')
      out += "\\\\\\/";
    else if (c == '(' || c == ')' || c == '+' || c == '*')
      out += std::string("\\") + c;
    else
      out.push_back(c);
  }
  return out;
}

// Builds a fresh catalogue on each call and converts the answer to GBK, so names and values in the
// patterns must be GBK too.
std::string AnswerInGbk(int64_t cid) {
  const Catalogue catalogue = Catalogue::Build(1, Catalogue::FixtureCount());
  return text::Utf8ToGbk(BuildPropertyToolAnswer(*catalogue.FindCategory(cid)));
}

// Depends on the key order name_alias, pid, prop_name, sort_order, status, vid. Group 1 is the pid
// digits, and group 2 includes the colon, which is why the expected vids start with ":". The lazy
// \d*? still takes all the digits, because "," or "}" must follow; [^\n] keeps each field within a
// line.
std::vector<boost::smatch> ValueLookup(const std::string& answer, const std::string& name, const std::string& value) {
  return AllMatches(answer, "name_alias\":\"" + Escaped(value) + "\",\"pid\":(\\d*?),\"prop_name\":\"" + name +
                                "\",\"sort_order\":[^\\n]*?,\"status\":\"[^\\n]*?\",\"vid\"(:\\d*?)\\}");
}

TEST(PropertyTool, ValueLookupsFindTheCodes) {
  struct Case {
    int64_t cid;
    std::string name;
    std::string value;
    size_t matches;
    std::string pid;
    std::string vid;
  } cases[] = {
      {50000436, "品牌"_gbk, "Yunhe/云禾"_gbk, 1, "20000", ":3226292"},
      {50000436, "颜色分类"_gbk, "白色"_gbk, 1, "1627207", ":28320"},
      {50000436, "尺码"_gbk, "170/90A", 1, "20509", ":3271530"},
      {50000436, "尺码"_gbk, "UK10", 0, "", ""},
      {50000436, "材质成分"_gbk, "棉95% 聚氨酯弹性纤维(氨纶)5%"_gbk, 1, "149422948", ":3420001"},
      {1512, "存储容量"_gbk, "8GB+128GB", 1, "12304035", ":3422501"},
      {1512, "机身尺寸"_gbk, "146.7*71.5*7.8mm", 1, "122216614", ":3422701"},
      {1512, "网络类型"_gbk, "全网通"_gbk, 2, "122276111", ":3422301"},
      {1512, "品牌"_gbk, "Aurora/极光"_gbk, 1, "20000", ":3422001"},
  };
  for (const auto& c : cases) {
    const std::string answer = AnswerInGbk(c.cid);
    const auto found = ValueLookup(answer, c.name, c.value);
    // ASSERT stops the test on a wrong match count; the value is shown in UTF-8 so it reads in the
    // output.
    ASSERT_EQ(found.size(), c.matches) << text::GbkToUtf8(c.value);
    if (c.matches == 0) continue;
    // When there are two matches, the first in answer order is the one checked.
    EXPECT_EQ(found[0][1].str(), c.pid) << text::GbkToUtf8(c.value);
    EXPECT_EQ(found[0][2].str(), c.vid) << text::GbkToUtf8(c.value);
  }
}

TEST(PropertyTool, ChildPropertiesResolveThroughTheirParentValue) {
  const std::string phones = AnswerInGbk(1512);
  const std::string network = "网络类型"_gbk;
  // This name occurs as two child properties, each under its own parent value.
  const auto byName =
      AllMatches(phones, "name\":\"" + network + "\",\"parent_pid\":\\d*?,\"parent_vid\":\\d*?,\"pid\":(\\d*?),");
  ASSERT_EQ(byName.size(), 2u);
  const auto parent = AllMatches(phones, "name\":\"" + network + "\",\"parent_pid\":(\\d*?),");
  ASSERT_FALSE(parent.empty());
  EXPECT_EQ(parent[0][1].str(), "122216343");
  // Each parent vid must lead to exactly one child pid.
  for (const auto& [parentVid, pid] : {std::pair{"3422201", "122276111"}, std::pair{"3422202", "122276112"}}) {
    const auto child =
        AllMatches(phones, "name\":\"" + network + "\",\"parent_pid\":122216343,\"parent_vid\":" + parentVid +
                               ",\"pid\":(\\d*?),");
    ASSERT_EQ(child.size(), 1u);
    EXPECT_EQ(child[0][1].str(), pid);
  }

  // A colour property named differently from its values' label is not found by name.
  const std::string shirts = AnswerInGbk(50000436);
  // The colour property is absent under this name in the child-property form, while the
  // item-number property is found in that form.
  EXPECT_TRUE(
      AllMatches(shirts, "name\":\"" + "颜色分类"_gbk + "\",\"parent_pid\":\\d*?,\"parent_vid\":\\d*?,\"pid\":(\\d*?),")
          .empty());
  const auto itemNumber =
      AllMatches(shirts, "name\":\"" + "货号"_gbk + "\",\"parent_pid\":\\d*?,\"parent_vid\":\\d*?,\"pid\":(\\d*?),");
  ASSERT_EQ(itemNumber.size(), 1u);
  EXPECT_EQ(itemNumber[0][1].str(), "13021751");
}

TEST(PropertyTool, AnswersAreRealisticInSize) {
  const Catalogue catalogue = Catalogue::Build(1, Catalogue::FixtureCount());
  for (const auto& category : catalogue.Categories()) {
    const std::string answer = BuildPropertyToolAnswer(category);
    // The bounds apply to the UTF-8 answer, before any GBK conversion.
    EXPECT_GE(answer.size(), 50u * 1024) << category.cid;
    EXPECT_LE(answer.size(), 200u * 1024) << category.cid;
    // rfind from position 0 is a starts-with test.
    EXPECT_EQ(answer.rfind("var props={\"itemprops_get_response\":", 0), 0u);
  }
}

}  // namespace
}  // namespace vendral::marketsim
