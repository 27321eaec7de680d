#include "collect/item_list.h"

#include <gtest/gtest.h>

#include <sstream>

namespace vendral::collect {
namespace {

TEST(ListFile, RoundTripAndMalformedLines) {
  const std::vector<ItemRow> rows = {{"  a", "1.00", "http://x/item.htm?id=1", "1"}, {"b", "", "http://x/2", "2"}};
  std::ostringstream out;
  WriteListFile(out, rows);
  EXPECT_EQ(out.str(), "a||1||1.00||http://x/item.htm?id=1\r\nb||2||||http://x/2\r\n");
  std::istringstream in(out.str() + "c||3||1||\r\nd||4||1||u||x\r\ne||5\r\n");
  const auto read = ReadListFile(in);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].name, "a");
  EXPECT_EQ(read[1], rows[1]);
}

TEST(ItemList, DeletesSelectedRowsThemselves) {
  ItemList list;
  list.Append({"same", "", "", "1"});
  list.Append({"same", "", "", "2"});
  list.Append({"other", "", "", ""});
  list.Select(1);
  list.DeleteSelectedRows();
  ASSERT_EQ(list.RowCount(), 2);
  EXPECT_EQ(list.Rows()[0].id, "1");
  EXPECT_EQ(list.RemoveRowsWithoutId(), 1);
}

}  // namespace
}  // namespace vendral::collect
