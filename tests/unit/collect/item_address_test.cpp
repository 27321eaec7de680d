/*
 * Checks how an item page is recognized. FindItemId tries its marker pairs in a fixed order and
 * passes over blank values. FindItemTitle takes a title tag's text unchanged. RecognizeItemPage
 * combines the two into either a row or a GBK failure message, and AddAddress is checked only for
 * a blank address, which it ignores.
 */
#include "collect/item_address.h"

#include <gtest/gtest.h>

#include "text/gbk_codec.h"

namespace vendral::collect {
namespace {

struct IdCase {
  const char* what;
  std::string page;
  std::string id;
};

// The order of the pairs decides, not the position in the page: in "try 1 wins over try 3" the
// item_id input comes first in the text, yet the itemId:" value is returned.
TEST(FindItemId, TriesTheFourMarkerPairsInOrder) {
  const IdCase cases[] = {
      {"try 1", "var g={itemId:\"101\",x:1}", "101"},
      {"try 2", "itemId:'202', ", "202"},
      {"try 3", "<input name=\"item_id\" value=\"303\"/>", "303"},
      {"try 4", "<input id=\"J_itemId\" value='404'/>", "404"},
      {"try 1 wins over try 3", "<input name=\"item_id\" value=\"303\"/> itemId:\"101\",", "101"},
      {"blank try 1 falls through to try 2", "itemId:\"  \", itemId:'202',", "202"},
      {"full-width blanks count as blank", "itemId:\"\xA1\xA1\", <i item_id\" value=\"303\"/>", "303"},
      {"kept as found, blanks included", "itemId:\" 55 \",", " 55 "},
      {"start marker without end marker", "itemId:\"101", ""},
      {"no marker", "<html><title>x</title></html>", ""},
  };
  // The case label is streamed into the failure output, so a failing expectation names the case
  // that broke.
  for (const auto& c : cases) EXPECT_EQ(FindItemId(c.page), c.id) << c.what;
}

TEST(FindItemTitle, TakesTheTitleWholeFromEitherForm) {
  const std::pair<std::string, std::string> cases[] = {
      {"<title>Shirt-Shop</title>", "Shirt-Shop"},
      {"<TITLE>  upper case  </TITLE>", "  upper case  "},
      {"<title >spaced</title>", "spaced"},
      {"<title></title><title >second form</title>", "second form"},
      {"<title>never closed", ""},
  };
  for (const auto& [page, title] : cases) EXPECT_EQ(FindItemTitle(page), title) << page;
}

TEST(RecognizeItemPage, GivesTheRowOrTheFailureMessage) {
  const std::string address = "item.htm?id=7 ";
  const AddAddressResult found = RecognizeItemPage("itemId:\"7\", <title> T </title>", address);
  ASSERT_TRUE(found.row);
  // The row keeps the title with its surrounding blanks and the address with its trailing blank,
  // exactly as passed, and its price stays empty.
  EXPECT_EQ(*found.row, (ItemRow{" T ", "", address, "7"}));
  EXPECT_TRUE(found.failureMessage.empty());

  // A page without a title, with a title of blanks only, or without an id gives no row and the
  // same message in each case.
  for (const char* page : {"itemId:\"7\", no title here", "itemId:\"7\", <title>  </title>", "<title>no id</title>"}) {
    const AddAddressResult failed = RecognizeItemPage(page, address);
    EXPECT_FALSE(failed.row) << page;
    EXPECT_EQ(text::GbkToUtf8(failed.failureMessage), "  地址输入不正确，未识别到宝贝！") << page;
  }
}

TEST(AddAddress, BlankAddressDoesNothing) {
  const AddAddressResult result = AddAddress(net::NetContext{}, "  \xA1\xA1 ");
  EXPECT_TRUE(result.ignored);
  EXPECT_FALSE(result.row);
  EXPECT_TRUE(result.failureMessage.empty());
}

}  // namespace
}  // namespace vendral::collect
