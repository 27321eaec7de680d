/*
 * Checks two parts of the category-property code. ResolveCategoryProps turns an item's property
 * text into the code lists of a package row, using a fixed property-tool answer and, for sales
 * properties, the item page. CategoryPropsCache fetches a category's answer through a function the
 * caller passes in and keeps it as one file per category. Each resolution case converts its inputs
 * to GBK before the call and converts the four outputs back to UTF-8 for comparison. The cache
 * tests count calls to the fetch function to see when a stored file is used instead of a new
 * fetch.
 */
#include "item/category_props.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/scratch_folder.h"
#include "text/gbk_codec.h"

namespace vendral::item {
namespace {

namespace fs = std::filesystem;

// A property-tool answer in the key order the lookups rely on: property records name, parent_pid,
// parent_vid, pid; value records cid, name, name_alias, pid, prop_name, sort_order, status, vid.
const char* kAnswer =
    R"J({"item_prop":[)J"
    R"J({"is_sale_prop":false,"must":false,"name":"品牌","parent_pid":0,"parent_vid":0,"pid":20000,"sort_order":0},)J"
    R"J({"is_sale_prop":true,"must":false,"name":"尺码","parent_pid":0,"parent_vid":0,"pid":20509,"sort_order":1},)J"
    R"J({"is_sale_prop":false,"must":false,"name":"型号","parent_pid":20000,"parent_vid":111,"pid":30000,"sort_order":2},)J"
    R"J({"is_sale_prop":false,"must":false,"name":"型号","parent_pid":20000,"parent_vid":222,"pid":30001,"sort_order":2},)J"
    R"J({"is_sale_prop":false,"must":false,"name":"材质","parent_pid":0,"parent_vid":0,"pid":123,"sort_order":3}],)J"
    R"J("prop_value":[)J"
    R"J({"cid":1,"name":"Acme","name_alias":"Acme","pid":20000,"prop_name":"品牌","sort_order":0,"status":"normal","vid":111},)J"
    R"J({"cid":1,"name":"X(L)","name_alias":"X(L)","pid":20509,"prop_name":"尺码","sort_order":1,"status":"normal","vid":28315},)J"
    R"J({"cid":1,"name":"A/B","name_alias":"A\/B","pid":20509,"prop_name":"尺码","sort_order":2,"status":"normal","vid":28316},)J"
    R"J({"cid":1,"name":"S","name_alias":"S","pid":20509,"prop_name":"尺码","sort_order":3,"status":"normal","vid":28317},)J"
    R"J({"cid":1,"name":"S|M.L","name_alias":"S|M.L","pid":20509,"prop_name":"尺码","sort_order":4,"status":"normal","vid":28318},)J"
    R"J({"cid":1,"name":"XXL","name_alias":"XXL","pid":20509,"prop_name":"尺码","sort_order":5,"status":"normal","vid":28319},)J"
    R"J({"cid":1,"name":"X.L","name_alias":"X.L","pid":20509,"prop_name":"尺码","sort_order":6,"status":"normal","vid":28320},)J"
    R"J({"cid":1,"name":"M1","name_alias":"M1","pid":30000,"prop_name":"型号","sort_order":0,"status":"normal","vid":901},)J"
    R"J({"cid":1,"name":"M1","name_alias":"M1","pid":30001,"prop_name":"型号","sort_order":0,"status":"normal","vid":902}]})J";

// One resolution case: the UTF-8 property text and page fed in, whether the item is a mall item,
// and the expected cateProps, inputPids, inputValues and propAlias; name is printed beside any
// failure.
struct PropsCase {
  const char* name;
  const char* propsText;
  bool isMall;
  const char* page;
  const char* cateProps;
  const char* inputPids;
  const char* inputValues;
  const char* propAlias;
};

// First case, traced through kAnswer. 品牌:Acme is listed as 20000:111. 材质:棉 is no listed value of
// pid 123, so it becomes 123:573570674, with 123 in inputPids and 棉 in inputValues. 型号:M1 has two
// records, pids 30000 and 30001; the brand's vid 111 matches the parent_vid of 30000, so 30000:901
// is chosen. 系列:S9 is folded into the brand's typed value as Acme;系列;S9.
TEST(ResolveCategoryProps, Cases) {
  // In the second case Z1 is no model listed under Acme, so 型号;Z1 joins the brand's typed value
  // after the series. The two page cases take the sales code from the li whose text names the
  // value, and propAlias gets code:name; the mall page's li has no title attribute. In S|M.L and
  // X.L the | and . must not match S, XXL or X(L), so only vids 28318 and 28320 appear. 产地 is not
  // in the answer at all, so its value gets the 573570674 code with an empty pid.
  const PropsCase cases[] = {
      {"listed values, escapes, child property under its brand, typed values, series folded into the brand",
       "品牌:Acme;尺码:X(L);尺码:A/B;材质:棉;型号:M1;系列:S9;", false, "",
       "20000:111;20509:28315;20509:28316;123:573570674;30000:901;;", "20000,123,", "Acme;系列;S9,棉,", ""},
      {"model without a brand in the typed list, then a series of the same brand", "品牌:Acme;型号:Z1;系列:S2;", false,
       "", "20000:111;;;", "20000,", "Acme;系列;S2;型号;Z1,", ""},
      {"non-mall sales-property value from the page", "颜色分类:红色;", false,
       "<li data-value=\"1627207:28326\" title=\"红色\">\n<a href=\"#\">\n<span>红色</span></a></li>", "1627207:28326;",
       "", "", "1627207:28326:红色;"},
      {"mall sales-property value from the page", "颜色分类:蓝色;", true,
       "<li data-value=\"1627207:28338\" class=\"x\"><a href=\"#\"><span>蓝色</span></a></li>", "1627207:28338;", "",
       "", "1627207:28338:蓝色;"},
      {"values with pattern characters find only themselves", "尺码:S|M.L;尺码:X.L;", false, "",
       "20509:28318;20509:28320;", "", "", ""},
      {"unknown property becomes a typed value without code", "产地:杭州;", false, "", ":573570674;", ",", "杭州,", ""},
  };
  // A fresh ItemRecord and RegexPattern are made for each case, so no case sees fields set by the
  // one before it.
  for (const auto& c : cases) {
    package::ItemRecord item;
    item.propsText = text::Utf8ToGbk(c.propsText);
    item.isMall = c.isMall;
    item.itemPage = text::Utf8ToGbk(c.page);
    text::RegexPattern regex;
    // The answer is passed in GBK, the same encoding the item fields are set in.
    ResolveCategoryProps(item, text::Utf8ToGbk(kAnswer), regex);
    EXPECT_EQ(text::GbkToUtf8(item.cateProps), c.cateProps) << c.name;
    EXPECT_EQ(text::GbkToUtf8(item.inputPids), c.inputPids) << c.name;
    EXPECT_EQ(text::GbkToUtf8(item.inputValues), c.inputValues) << c.name;
    EXPECT_EQ(text::GbkToUtf8(item.propAlias), c.propAlias) << c.name;
  }
}

TEST(CategoryPropsCache, FetchesOncePerDecimalCategoryAndNeverCachesOtherIds) {
  const testing::ScratchFolder scratch;
  const fs::path& folder = scratch.Path();
  CategoryPropsCache cache((folder / "options").string());
  int fetches = 0;
  std::string lastAddress;
  // Counts the calls and records the address, so the test can tell a real fetch from an answer
  // read back from the file.
  auto fetch = [&](const std::string& address) {
    ++fetches;
    lastAddress = address;
    return std::string("{\"itemprops_get_response\":\"\xE7\xBA\xA2\"}");
  };
  EXPECT_EQ(cache.Answer("50010850", "tools.example:81", fetch), "{\"itemprops_get_response\":\"\xBA\xEC\"}");
  EXPECT_EQ(lastAddress, "http://tools.example:81/apitools/ajax_props.do?act=props&cid=50010850");
  // The second call for the same category is answered from the stored file, so the fetch count
  // stays at 1.
  cache.Answer("50010850", "tools.example:81", fetch);
  EXPECT_EQ(fetches, 1);
  EXPECT_TRUE(fs::exists(folder / "options" / "50010850.txt"));

  // An id that is not a decimal number is fetched on every call and never written. The count
  // reaches 3, and the folder still holds only 50010850.txt, so text like ../ in the id never
  // becomes part of a file path.
  cache.Answer("../../evil", "tools.example:81", fetch);
  cache.Answer("../../evil", "tools.example:81", fetch);
  EXPECT_EQ(fetches, 3);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder / "options"), fs::directory_iterator()), 1);
}

// An error page, a cut-off body or an empty answer is passed on for this item but never cached, and a
// cache file that holds no whole answer is fetched again.
TEST(CategoryPropsCache, KeepsOnlyWholeAnswers) {
  const testing::ScratchFolder scratch;
  const fs::path file = scratch.Path() / "options" / "7.txt";
  CategoryPropsCache cache((scratch.Path() / "options").string());
  const std::string whole = "var props={\"itemprops_get_response\":{\"item_props\":{}}};var propvalues={};";
  // The three bad answers are an error page, the first half of a whole answer, and an empty
  // string.
  const std::string answers[] = {"<html>500 Service Unavailable</html>", whole.substr(0, whole.size() / 2), ""};
  for (const std::string& bad : answers) {
    // Each bad answer still reaches the caller unchanged; it is only kept out of the file.
    EXPECT_EQ(cache.Answer("7", "tools", [&](const std::string&) { return bad; }), bad);
    EXPECT_FALSE(fs::exists(file)) << bad;
  }
  fs::create_directories(file.parent_path());
  // A cache file that exists but holds no whole answer is treated as if it were missing.
  std::ofstream(file, std::ios::binary) << "Service Unavailable";
  int fetches = 0;
  auto fetchWhole = [&](const std::string&) {
    ++fetches;
    return whole;
  };
  // The first call fetches again and stores the whole answer; the second call reads it from the
  // file, so fetches ends at 1.
  EXPECT_EQ(cache.Answer("7", "tools", fetchWhole), whole);
  EXPECT_EQ(cache.Answer("7", "tools", fetchWhole), whole);
  EXPECT_EQ(fetches, 1);
  // A whole answer followed by CR LF still passes the shape check, so a line ending at the end of
  // a stored file does not force a new fetch.
  EXPECT_TRUE(HasPropertyToolShape(whole + "\r\n"));
}

}  // namespace
}  // namespace vendral::item
