/*
 * Saves an item list in the export form, reads it back through ReadListFile and checks what each
 * side keeps. It also checks that a failing save reports an error, leaves whatever was at the path
 * and leaves no other file beside it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "collect/item_list.h"
#include "support/file_bytes.h"
#include "support/scratch_folder.h"

namespace vendral::collect {
namespace {

namespace fs = std::filesystem;

using testing::ReadBytes;

TEST(SaveListFile, WritesTheExportFormAndReadsBack) {
  testing::ScratchFolder scratch;
  const fs::path path = scratch.Path() / "list.txt";
  const std::vector<ItemRow> rows = {{"  first", "1.00", "http://x/item.htm?id=1", "1"},
                                     {"no price", "", "http://x/item.htm?id=2", "2"},
                                     {"no address", "3.00", "", "3"}};
  ASSERT_EQ(SaveListFile(path.string(), rows), "");
  // Fields are written as name, id, price, address, not in ItemRow's order. An empty field still
  // keeps both of its "||" separators, and every row ends with CRLF.
  EXPECT_EQ(ReadBytes(path),
            "first||1||1.00||http://x/item.htm?id=1\r\nno price||2||||http://x/item.htm?id=2\r\n"
            "no address||3||3.00||\r\n");
  std::ifstream in(path, std::ios::binary);
  const std::vector<ItemRow> read = ReadListFile(in);
  // Leading blanks of the first name are trimmed; a row without an address no longer has four fields.
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0], (ItemRow{"first", "1.00", "http://x/item.htm?id=1", "1"}));
  EXPECT_EQ(read[1], rows[1]);
}

TEST(SaveListFile, FailureLeavesTheOldFileAndNoLeftovers) {
  testing::ScratchFolder scratch;
  const fs::path blocked = scratch.Path() / "list.txt";
  fs::create_directories(blocked / "inside");  // a folder where the file should be: the rename fails
  EXPECT_NE(SaveListFile(blocked.string(), {{"a", "", "", "1"}}), "");
  EXPECT_TRUE(fs::is_directory(blocked / "inside"));
  // Only the blocking folder remains in the scratch folder, so the failed save left no partly
  // written file behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(scratch.Path()), fs::directory_iterator()), 1);
  // A path whose parent folder is missing also gives an error, even for an empty list.
  EXPECT_NE(SaveListFile((scratch.Path() / "missing" / "list.txt").string(), {}), "");
}

}  // namespace
}  // namespace vendral::collect
