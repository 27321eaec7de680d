/*
 * Checks the item list's text file form and its keyed rows. Rows written by WriteListFile read
 * back through ReadListFile, and an ItemList's Append hands out a RowKey that Mark, IndexOf and
 * DeleteRows later use to find the row.
 */
#include "collect/item_list.h"

#include <gtest/gtest.h>

#include <sstream>

namespace vendral::collect {
namespace {

TEST(ListFile, RoundTripAndMalformedLines) {
  const std::vector<ItemRow> rows = {{"  a", "1.00", "http://x/item.htm?id=1", "1"}, {"b", "", "http://x/2", "2"}};
  std::ostringstream out;
  WriteListFile(out, rows);
  // Each row is written as name, id, price and address joined by ||, with CRLF after it. The
  // leading blanks of "  a" are gone, and b's empty price leaves four bars together.
  EXPECT_EQ(out.str(), "a||1||1.00||http://x/item.htm?id=1\r\nb||2||||http://x/2\r\n");
  // The three appended lines hold four fields with an empty last one, five fields, and two fields.
  // Since only two rows come back, none of the three is kept.
  std::istringstream in(out.str() + "c||3||1||\r\nd||4||1||u||x\r\ne||5\r\n");
  const auto read = ReadListFile(in);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].name, "a");
  EXPECT_EQ(read[1], rows[1]);
}

// Rows are named by key, so deleting a run's written rows removes exactly those, whatever their
// names and whatever was deleted before them.
TEST(ItemList, DeletesExactlyTheNamedRows) {
  ItemList list;
  const RowKey first = list.Append({"same", "", "", "1"});
  const RowKey second = list.Append({"same", "", "", "2"});
  list.Append({"other", "", "", ""});
  const RowKey fourth = list.Append({"same", "", "", "4"});
  list.Mark(second);
  list.Mark(fourth);
  // Only the third row has an empty id. Removing it moves fourth from index 3 to 2, and its mark
  // moves with it.
  EXPECT_EQ(list.RemoveRowsWithoutId(), 1);
  EXPECT_EQ(list.IndexOf(fourth), 2);
  EXPECT_TRUE(list.IsMarked(2));

  EXPECT_EQ(list.DeleteRows({second, fourth, RowKey{999}}), 2);
  ASSERT_EQ(list.RowCount(), 1);
  EXPECT_EQ(list.KeyAt(0), first);
  EXPECT_TRUE(list.Marks().empty());
  EXPECT_EQ(list.IndexOf(second), -1);

  list.Append({"x", "", "", "5"});
  list.Append({"y", "", "", "6"});
  // Indexes past the end, such as 7, are not counted.
  EXPECT_EQ(list.DeleteRowsAt({0, 2, 7}), 2);
  ASSERT_EQ(list.RowCount(), 1);
  EXPECT_EQ(list.Rows()[0].name, "x");
}

}  // namespace
}  // namespace vendral::collect
